/*
 * Returns the C library's message for an errno value as a QString.
 */
#include "platform/ui/system_error_text.h"

#include <cstring>

QString SystemErrorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }
