// The command to the order-entry program through the hidden form's link.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main/ordering/send_commands.h"
#include "main/ordering/vorn2uoe.h"
#include "platform/dde/errors.h"
#include "tests/main/ordering/fixture.h"
#include "tests/support/stuck_listener.h"

namespace ordering {
namespace {

class Exchange : public Ordering {
 protected:
  bool FormLoaded() { return app_.Forms().Find("vorn2uoe") != nullptr; }
};

TEST_F(Exchange, EachCommandIsAConversationOfItsOwn) {
  UoeServer uoe(runtime_dir());
  ASSERT_TRUE(SendUoeCommand(*b_, kCommandOrder).ok());
  EXPECT_FALSE(FormLoaded()) << "unloaded after the command";
  ASSERT_TRUE(SendUoeCommand(*b_, kCommandEstimate).ok());
  EXPECT_EQ(uoe.Events(),
            (std::vector<std::string>{"initiate frmquorinuoe", "advise dderecv",
                                      "execute QUORIN;HACCHU", "terminate",
                                      "initiate frmquorinuoe", "advise dderecv",
                                      "execute QUORIN;MITUMORI", "terminate"}));
  EXPECT_TRUE(host->boxes.empty());
}

TEST_F(Exchange, NoOrderEntryProgramDropsTheCommandSilently) {
  const core::Status lost = SendUoeCommand(*b_, kCommandStock);
  EXPECT_EQ(lost.code(), dde::kErrNoAnswer);
  EXPECT_TRUE(host->boxes.empty());
  // The form stays loaded, hidden, with its link closed; the next call proceeds normally.
  ASSERT_TRUE(FormLoaded());
  auto* form = dynamic_cast<vorn2uoe*>(app_.Forms().Find("vorn2uoe"));
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(form->TextLink().LinkMode(), dde::Link::kNone);
  EXPECT_EQ(form->TEXT->Text(), "Text1");

  UoeServer uoe(runtime_dir());
  ASSERT_TRUE(SendUoeCommand(*b_, kCommandStock).ok());
  EXPECT_EQ(uoe.Commands(), std::vector<std::string>{"QUORIN;ZAIKO"});
  EXPECT_FALSE(FormLoaded());
}

// The order-entry program started by the request file comes up a moment later: the command
// waits for it, pumping events, instead of being lost.
TEST_F(Exchange, AJustStartedOrderEntryProgramIsWaitedFor) {
  b_->g.order_entry_wait = std::chrono::seconds(30);
  b_->g.order_entry_started = true;
  std::unique_ptr<UoeServer> uoe;
  int pumped = 0;
  host->on_do_events = [&] {
    if (++pumped == 3) uoe = std::make_unique<UoeServer>(runtime_dir());
  };
  ASSERT_TRUE(SendUoeCommand(*b_, kCommandOrder).ok());
  ASSERT_NE(uoe, nullptr);
  EXPECT_EQ(uoe->Commands(), std::vector<std::string>{"QUORIN;HACCHU"});
  EXPECT_FALSE(b_->g.order_entry_started) << "the wait is for this command only";
}

TEST_F(Exchange, AStartedProgramThatNeverAnswersIsGivenUp) {
  b_->g.order_entry_started = true;  // waits order_entry_wait (short in the tests)
  int pumped = 0;
  host->on_do_events = [&] { ++pumped; };
  EXPECT_EQ(SendUoeCommand(*b_, kCommandOrder).code(), dde::kErrNoAnswer);
  EXPECT_GT(pumped, 1) << "events are pumped while it waits";
  EXPECT_TRUE(host->boxes.empty());
  // Without a start just now the next command fails at once: one pump, no wait.
  pumped = 0;
  EXPECT_EQ(SendUoeCommand(*b_, kCommandOrder).code(), dde::kErrNoAnswer);
  EXPECT_EQ(pumped, 1);
}

// An order-entry program that has stopped accepting holds the command up for the link's time-out
// only: the screen answers again, the order is told as not taken and its files go, so that the
// next request is not refused as pending.
TEST_F(Exchange, AProgramThatStopsAcceptingLosesTheOrderWithinTheTimeOut) {
  // A line the order takes whole: the order asks nothing before it goes.
  Insert("WBXMR01", {FixtureEstimate().front()});
  host->processes = {{1, "init"}, {2, "UOE.EXE"}};
  testsupport::StuckListener stuck(runtime_dir(), "UOE");
  ASSERT_TRUE(b_->screens.Load("vorn2uoe").ok());
  auto* form = dynamic_cast<vorn2uoe*>(app_.Forms().Find("vorn2uoe"));
  ASSERT_NE(form, nullptr);
  form->TextLink().SetLinkTimeout(2);  // tenths of a second
  bool opened = true;
  EXPECT_EQ(SendUoeCommand(*b_, kCommandOrder, &opened).code(), dde::kErrTimeout);
  EXPECT_FALSE(opened) << "the command never went out";
  EXPECT_TRUE(FormLoaded());
  EXPECT_EQ(form->TextLink().LinkMode(), dde::Link::kNone);

  SendScreen screen;
  bool cleared = false;
  screen.clear = [&] {
    cleared = true;
    return core::Status::Ok();
  };
  SendController controller(*b_, screen);
  controller.Order();
  ASSERT_EQ(host->boxes.size(), 1u);
  EXPECT_TRUE(host->boxes[0].text.starts_with("UOEが発注を受け付けませんでした。"));
  EXPECT_FALSE(cleared);
  EXPECT_EQ(File("C/SEND/download.vrn"), "<none>");
  host->boxes.clear();
  controller.Order();
  ASSERT_EQ(host->boxes.size(), 1u);
  EXPECT_NE(host->boxes[0].text, kRequestPending);
}

}  // namespace
}  // namespace ordering
