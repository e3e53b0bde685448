#pragma once

#include <string>
#include <vector>

#include "foundation/errmsg.h"

// An error member that keeps every text it receives, for tests to inspect.
class RecordingMember : public ERRMSG_Quenmark::IErrMsgMember {
 public:
  explicit RecordingMember(int answer = 7) : answer_(answer) {}
  int ShowMB(const char* text) override {
    narrow.emplace_back(text);
    return answer_;
  }
  int ShowWC(const wchar_t* text) override {
    wide.emplace_back(text);
    return answer_;
  }
  std::size_t received() const { return narrow.size() + wide.size(); }

  std::vector<std::string> narrow;
  std::vector<std::wstring> wide;

 private:
  int answer_;
};
