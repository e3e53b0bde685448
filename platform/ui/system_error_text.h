// The system's own text for an errno value, for the boxes and reasons that name a failed step.
#pragma once

#include <QString>

// std::strerror's text, which is in the C library's locale encoding, as a QString.
QString SystemErrorText(int error);
