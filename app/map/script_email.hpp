// The contact link: opens the phone's mail app with a message to the support address.
#pragma once

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/registry_fwd.hpp"

namespace app {

class scriptEmail : public engine::Component {
 public:
  /// The support address. A placeholder of this project; each build's scene sets its own.
  static constexpr const char* default_email = "support@plinth.example";

  std::string email = default_email;
  std::string subject = "Contact from App";
  std::string body = "Hello, I need help with...";

  static void describe(engine::TypeBuilder<scriptEmail>& t);

  /// Bound to the contact button. Hands the mailto: URL to the operating system, which picks
  /// the mail app; whether one opened is never known here.
  void OpenEmailClient();
};

}  // namespace app
