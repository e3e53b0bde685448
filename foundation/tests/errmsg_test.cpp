/*
 * Tests for ErrMsgCenter, which passes narrow reports (ReportErrorMB) and wide reports
 * (ReportErrorWC) to a single member. With no member attached, reports go to the default member,
 * which writes each message with a newline to standard error, turns wide text into UTF-8 and
 * answers 1. The test's RecordingMember records each report and answers 7. Members form a stack in
 * which the newest attached one receives, detaching from any position keeps the rest in order, and
 * a destroyed member drops out. A center makes its lock on its first report or attach.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/errmsg.h"
#include "foundation/tests/recording_member.h"

using ERRMSG_Quenmark::DefaultErrMsgMember;
using ERRMSG_Quenmark::ErrMsgCenter;
using ERRMSG_Quenmark::ProcessErrMsgCenter;
using ERRMSG_Quenmark::ReportErrorMB;
using ERRMSG_Quenmark::ReportErrorWC;

TEST(ErrMsgCenter, LockIsCreatedByTheFirstUse) {
  ErrMsgCenter reported;
  EXPECT_FALSE(reported.HasLock());
  testing::internal::CaptureStderr();
  ReportErrorMB(reported, "first");
  // The captured output is thrown away; capturing only keeps the report out of the test log.
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(reported.HasLock());

  ErrMsgCenter attached;
  RecordingMember member;
  EXPECT_FALSE(attached.HasLock());
  attached.Attach(&member);
  EXPECT_TRUE(attached.HasLock());
}

TEST(ErrMsgCenter, DefaultMemberWritesToStandardErrorAndAnswersOk) {
  ErrMsgCenter center;
  testing::internal::CaptureStderr();
  int narrowAnswer = ReportErrorMB(center, "Cannot open input file: x.lang");
  int wideAnswer = ReportErrorWC(center, L"Got an exception.(CoolList<T>::Release())\n");
  // The expected bytes show é as two UTF-8 bytes and the character above U+FFFF as four, so each
  // wide character is treated as a whole code point.
  int utf8Answer = ReportErrorWC(center, L"Fehler: \u00e9\U0001F600");
  std::string written = testing::internal::GetCapturedStderr();
  EXPECT_EQ(written,
            "Cannot open input file: x.lang\n"
            "Got an exception.(CoolList<T>::Release())\n"
            "Fehler: \xc3\xa9\xf0\x9f\x98\x80\n");
  EXPECT_EQ(narrowAnswer, 1);
  EXPECT_EQ(wideAnswer, 1);
  EXPECT_EQ(utf8Answer, 1);
}

namespace {

enum class Op { Attach, Detach };

// One step of a case: apply op to member, then expect the next two reports to reach receiver.
struct Step {
  Op op;
  int member;    // index into the members; -1 is the default member
  int receiver;  // who gets the next report; -1 is the default member
};

struct SinkCase {
  const char* name;
  std::vector<Step> steps;
};

void PrintTo(const SinkCase& c, std::ostream* os) { *os << c.name; }

class ErrMsgSinkTable : public testing::TestWithParam<SinkCase> {};

}  // namespace

TEST_P(ErrMsgSinkTable, NewestAttachedMemberReceives) {
  ErrMsgCenter center;
  // The members last through every step of a case, so their counts add up and each step checks
  // only the change.
  RecordingMember members[3];
  for (const Step& step : GetParam().steps) {
    ERRMSG_Quenmark::IErrMsgMember* target =
        step.member < 0 ? static_cast<ERRMSG_Quenmark::IErrMsgMember*>(&DefaultErrMsgMember())
                        : &members[step.member];
    if (step.op == Op::Attach)
      center.Attach(target);
    else
      center.Detach(target);

    // Counts taken before the reports, so any member that should not receive is expected to stay
    // where it was.
    std::size_t before[3] = {members[0].received(), members[1].received(), members[2].received()};
    testing::internal::CaptureStderr();
    int answer = ReportErrorMB(center, "narrow");
    ReportErrorWC(center, L"wide");
    std::string toDefault = testing::internal::GetCapturedStderr();

    for (int i = 0; i < 3; ++i) {
      // Each step makes two reports: the receiver gains 2 and every other member 0.
      std::size_t expected = before[i] + (step.receiver == i ? 2u : 0u);
      EXPECT_EQ(members[i].received(), expected) << "member " << i;
    }
    if (step.receiver < 0) {
      EXPECT_EQ(toDefault, "narrow\nwide\n");
      EXPECT_EQ(answer, 1);
    } else {
      EXPECT_EQ(toDefault, "");
      // 7 is RecordingMember's answer, which shows the default member was bypassed.
      EXPECT_EQ(answer, 7);
      EXPECT_EQ(members[step.receiver].narrow.back(), "narrow");
      EXPECT_EQ(members[step.receiver].wide.back(), L"wide");
    }
  }
}

// Each row traces the stack. In NewestFirst members 0, 1 and 2 are attached so 2 receives;
// detaching 2 and then 1 hands reports back to 1 and then 0, and after 0 leaves the default member
// receives. DetachFromTheMiddleKeepsTheChain removes 1 while 2 stays on top, and once 2 goes, 0
// receives. Attaching 0 again while it is attached leaves 1 on top.
INSTANTIATE_TEST_SUITE_P(
    Cases, ErrMsgSinkTable,
    testing::Values(
        SinkCase{"NoMember", {{Op::Detach, 0, -1}}},
        SinkCase{"AttachThenDetach", {{Op::Attach, 0, 0}, {Op::Detach, 0, -1}}},
        SinkCase{"NewestFirst",
                 {{Op::Attach, 0, 0},
                  {Op::Attach, 1, 1},
                  {Op::Attach, 2, 2},
                  {Op::Detach, 2, 1},
                  {Op::Detach, 1, 0},
                  {Op::Detach, 0, -1}}},
        SinkCase{"DetachFromTheMiddleKeepsTheChain",
                 {{Op::Attach, 0, 0},
                  {Op::Attach, 1, 1},
                  {Op::Attach, 2, 2},
                  {Op::Detach, 1, 2},
                  {Op::Detach, 2, 0},
                  {Op::Detach, 0, -1}}},
        SinkCase{"DetachTheOldestFirst",
                 {{Op::Attach, 0, 0}, {Op::Attach, 1, 1}, {Op::Detach, 0, 1}, {Op::Detach, 1, -1}}},
        SinkCase{"AttachingAnAttachedMemberChangesNothing",
                 {{Op::Attach, 0, 0},
                  {Op::Attach, 1, 1},
                  {Op::Attach, 0, 1},
                  {Op::Detach, 1, 0},
                  {Op::Detach, 0, -1}}},
        // Listed before the case below: when the whole binary runs in one process,
        // a wrongly accepted default member stays marked as attached after that
        // case and would hide this one.
        SinkCase{"DefaultMemberCannotBeAttachedOverAMember",
                 {{Op::Attach, 0, 0}, {Op::Attach, -1, 0}, {Op::Detach, 0, -1}}},
        SinkCase{"DefaultMemberCannotBeAttachedOrDetached",
                 {{Op::Attach, -1, -1},
                  {Op::Attach, 0, 0},
                  {Op::Detach, -1, 0},
                  {Op::Attach, -1, 0},
                  {Op::Detach, 0, -1}}},
        SinkCase{"DetachingTwiceChangesNothing",
                 {{Op::Attach, 0, 0}, {Op::Attach, 1, 1}, {Op::Detach, 1, 0}, {Op::Detach, 1, 0}}},
        SinkCase{
            "ReattachAfterDetach",
            {{Op::Attach, 0, 0}, {Op::Detach, 0, -1}, {Op::Attach, 0, 0}, {Op::Detach, 0, -1}}}),
    [](const testing::TestParamInfo<SinkCase>& info) { return std::string(info.param.name); });

// A member belongs to one center: the second center ignores the attach, so its detach changes
// nothing and its reports go to the default member.
TEST(ErrMsgCenter, DetachingAMemberOfAnotherCenterChangesNothing) {
  ErrMsgCenter first;
  ErrMsgCenter second;
  RecordingMember member;
  first.Attach(&member);
  second.Attach(&member);  // already attached elsewhere
  second.Detach(&member);
  ReportErrorMB(first, "still here");
  ASSERT_EQ(member.narrow.size(), 1u);
  EXPECT_EQ(member.narrow[0], "still here");

  testing::internal::CaptureStderr();
  ReportErrorMB(second, "to default");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "to default\n");
  EXPECT_EQ(member.narrow.size(), 1u);

  // Still attached to the first center, so it can leave it there.
  first.Detach(&member);
  testing::internal::CaptureStderr();
  ReportErrorMB(first, "first to default");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "first to default\n");
  EXPECT_EQ(member.narrow.size(), 1u);
}

TEST(ErrMsgCenter, DestroyedMemberLeavesTheList) {
  ErrMsgCenter center;
  RecordingMember older;
  center.Attach(&older);
  {
    RecordingMember newer;
    center.Attach(&newer);
    ReportErrorWC(center, L"to newer");
    EXPECT_EQ(newer.wide.size(), 1u);
  }
  ReportErrorWC(center, L"to older");
  ASSERT_EQ(older.wide.size(), 1u);
  EXPECT_EQ(older.wide[0], L"to older");
}

TEST(ErrMsgCenter, ProcessCenterReachesAnAttachedMember) {
  RecordingMember member;
  ProcessErrMsgCenter().Attach(&member);
  ReportErrorMB(ProcessErrMsgCenter(), "process-wide");
  // Detached right after the report, so the process-wide center is back on its default member
  // before the checks run.
  ProcessErrMsgCenter().Detach(&member);
  ASSERT_EQ(member.narrow.size(), 1u);
  EXPECT_EQ(member.narrow[0], "process-wide");
}
