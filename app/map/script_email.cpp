/*
 * Publishes the three text fields as settings and the mail action by name; the action builds its
 * URL from the fields' values at the time it runs.
 */
#include "app/map/script_email.hpp"

#include "app/map/mailto_url.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"

namespace app {

void scriptEmail::describe(engine::TypeBuilder<scriptEmail>& t) {
  t.setting("email", &scriptEmail::email)
      .setting("subject", &scriptEmail::subject)
      .setting("body", &scriptEmail::body)
      .op("OpenEmailClient", &scriptEmail::OpenEmailClient)
      .leaves_app();
}

void scriptEmail::OpenEmailClient() {
  world().open_url(mailto_url(email, subject, body));
}

}  // namespace app
