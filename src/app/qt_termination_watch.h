#pragma once

// Runs the program's shut-down steps when it is told to end from outside.
#include <QObject>
#include <functional>

class QSocketNotifier;

namespace quilvane {

// Turns SIGTERM, SIGINT and the desktop session ending into one call of `ending` on the
// event loop, so the program closes its link, logs its closing line and saves its place
// as it does when the pilot closes it. One instance per program.
class QtTerminationWatch final : public QObject {
 public:
  explicit QtTerminationWatch(std::function<void()> ending);
  ~QtTerminationWatch() override;

  QtTerminationWatch(const QtTerminationWatch&) = delete;
  QtTerminationWatch& operator=(const QtTerminationWatch&) = delete;

 private:
  std::function<void()> m_ending;
  QSocketNotifier* m_notifier = nullptr;
};

}  // namespace quilvane
