// The one piece of state that outlives a scene: whether the user accepted the terms of use in
// this run of the app. It lives in memory only, so every start of the app begins with false.
#pragma once

namespace app {

class GlobalVariables {
 public:
  GlobalVariables() = delete;

  /// Set to true by AcceptCondition::Accept and never back; read by PanelManager's first frame.
  static inline bool accept = false;

  /// Puts the flag back to its value at the start of the app. Only for tests and tools that
  /// play several fresh runs of the app in one process; the app itself never calls it.
  static void reset_for_fresh_run() { accept = false; }
};

}  // namespace app
