/*
 * Drives timer queues from Qt's event loop on the test's own thread and counts how often their
 * callbacks run. Queues and timers are known by integer handles, and the callbacks are lambdas
 * that mostly add to local counters. After setting up timers, a test must pump events through
 * RunUntil or RunFor, or nothing fires. The application object is shared by the whole run, while
 * each test gets its own Queues.
 */
#include "platform/classes/timer_queues.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace orv;

namespace {

class TimerQueues : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    if (!QCoreApplication::instance()) {
      // Static because QCoreApplication keeps referring to argc and argv after this function has
      // returned.
      static int argc = 1;
      static char name[] = "orv_platform_tests";
      static char* argv[] = {name, nullptr};
      new QCoreApplication(argc, argv);  // the event loop the timers run from
    }
  }
  // Runs the event loop until ADone holds or two seconds pass.
  template <class F>
  static bool RunUntil(F ADone) {
    // ADone is called repeatedly and once more at the end, so it must have no side effects; a
    // false result means the time ran out.
    QElapsedTimer clock;
    clock.start();
    while (!ADone() && clock.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return ADone();
  }
  static void RunFor(int AMilliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < AMilliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }

  TTimerQueues Queues;
};

TEST_F(TimerQueues, TimersFireOnceOrByTheirPeriod) {
  const int32_t queue = Queues.CreateQueue();
  int once = 0, periodic = 0;
  // The last two arguments are the delay and the period in milliseconds; a period of 0 makes a
  // one-shot timer.
  const int32_t a = Queues.CreateTimer(queue, [&] { ++once; }, 5, 0);
  const int32_t b = Queues.CreateTimer(queue, [&] { ++periodic; }, 5, 5);
  ASSERT_NE(a, 0);
  ASSERT_NE(b, a);
  EXPECT_TRUE(RunUntil([&] { return periodic >= 3; }));
  EXPECT_EQ(once, 1);
  EXPECT_FALSE(Queues.IsActive(a));  // a one-shot timer that fired stays in its queue, idle
  EXPECT_TRUE(Queues.IsActive(b));
  // Changed: fires again once.
  EXPECT_TRUE(Queues.ChangeTimer(queue, a, 1, 0));
  EXPECT_TRUE(RunUntil([&] { return once == 2; }));
  EXPECT_TRUE(Queues.DeleteTimer(queue, b));
  const int stopped = periodic;
  // 30 ms would be six periods of the deleted timer, enough for a stray call to show.
  RunFor(30);
  EXPECT_EQ(periodic, stopped);
}

TEST_F(TimerQueues, DeletingAQueueStopsItsTimers) {
  const int32_t queue = Queues.CreateQueue(), other = Queues.CreateQueue();
  int fired = 0, kept = 0;
  const int32_t timer = Queues.CreateTimer(queue, [&] { ++fired; }, 10, 10);
  Queues.CreateTimer(other, [&] { ++kept; }, 10, 0);
  EXPECT_TRUE(Queues.DeleteQueue(queue));
  EXPECT_FALSE(Queues.IsActive(timer));
  // The surviving timer has the same 10 ms delay, so once it has fired the deleted one would have
  // been due too.
  EXPECT_TRUE(RunUntil([&] { return kept == 1; }));
  EXPECT_EQ(fired, 0);
  EXPECT_FALSE(Queues.DeleteQueue(queue));
  EXPECT_FALSE(Queues.DeleteTimer(queue, timer));
}

TEST_F(TimerQueues, ACallbackMayDeleteItsOwnTimerOrQueue) {
  const int32_t queue = Queues.CreateQueue();
  int fired = 0;
  int32_t timer = 0;
  // The lambda reads the handle by reference; it is assigned by the time the event loop first runs
  // the callback.
  timer = Queues.CreateTimer(queue, [&] {
    ++fired;
    EXPECT_TRUE(Queues.DeleteTimer(queue, timer));
  }, 1, 1);
  const int32_t second = Queues.CreateTimer(queue, [&] { Queues.DeleteQueue(queue); }, 1, 1);
  EXPECT_TRUE(RunUntil([&] { return !Queues.IsQueue(queue); }));
  RunFor(20);
  // May also be 0: if the second timer's callback runs first, it deletes the queue before this
  // timer fires.
  EXPECT_LE(fired, 1);
  EXPECT_FALSE(Queues.IsActive(second));
}

TEST_F(TimerQueues, HandlesAreChecked) {
  const int32_t queue = Queues.CreateQueue(), other = Queues.CreateQueue();
  int fired = 0;
  const int32_t timer = Queues.CreateTimer(queue, [&] { ++fired; }, 1000, 0);
  // An unknown queue yields handle 0, which is never a valid timer here.
  EXPECT_EQ(Queues.CreateTimer(12345, [] {}, 1, 0), 0);
  EXPECT_FALSE(Queues.ChangeTimer(other, timer, 1, 0));  // not that queue's timer
  EXPECT_FALSE(Queues.DeleteTimer(other, timer));
  EXPECT_FALSE(Queues.ChangeTimer(queue, 12345, 1, 0));
  EXPECT_FALSE(Queues.DeleteQueue(0));  // the default queue stays
  EXPECT_TRUE(Queues.IsQueue(0));
  const int32_t onDefault = Queues.CreateTimer(0, [&] { ++fired; }, 1, 0);
  EXPECT_NE(onDefault, 0);
  // Both timers add to one counter, but the other is due only after 1000 ms, so the early count
  // comes from the default queue.
  EXPECT_TRUE(RunUntil([&] { return fired == 1; }));
  EXPECT_TRUE(Queues.DeleteTimer(0, onDefault));
}

}  // namespace
