// Shows the foundation library's error reports (a language file lacking a tag, a folder that
// does not open, ...) in the standard error box, one box per report. The program attaches it at
// start-up; without it the reports go to standard error.
#pragma once

#include "foundation/errmsg.h"

class TErrorBoxMember : public ERRMSG_Quenmark::IErrMsgMember {
 public:
  int ShowMB(const char* text) override;
  int ShowWC(const wchar_t* text) override;
};
