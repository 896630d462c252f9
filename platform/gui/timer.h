#pragma once
// TTimer: OnTimer every Interval milliseconds while Enabled, on the GUI thread.

#include "platform/classes/component.h"

#include <memory>

class QTimer;

namespace orv {

class TTimer : public TComponent {
  ORV_CLASS(TTimer, TComponent)
public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  // Milliseconds; 0 stops the timer.
  unsigned Interval() const { return FInterval; }
  void SetInterval(unsigned Value);
  const TNotifyEvent& OnTimer() const { return FOnTimer; }
  void SetOnTimer(const TNotifyEvent& Value);

protected:
  virtual void Timer();
  void Loaded() override;

private:
  void UpdateTimer();
  std::unique_ptr<QTimer> FTimer;
  unsigned FInterval = 1000;
  bool FEnabled = true;
  TNotifyEvent FOnTimer;
};

}  // namespace orv
