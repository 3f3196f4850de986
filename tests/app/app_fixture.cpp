#include "app_fixture.h"

#include <QUuid>

namespace dv::test {

AppFixture::AppFixture(ShellHooks hooks, bool trayAvailable)
    : prefsStore(tempDir("app") + "/" + QUuid::createUuid().toString(QUuid::WithoutBraces) + ".ini",
                 QSettings::IniFormat) {
    AppScope::Overrides o;
    o.secureStore = secure;
    o.organization = org;
    o.opener = opener;
    o.shellHooks = std::move(hooks);
    o.trayAvailable = [trayAvailable] { return trayAvailable; };
    o.clock = std::make_shared<FixedClock>(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    scope = std::make_unique<AppScope>(SecretBytes::fromText(QStringLiteral("fixture-key")), prefsStore, std::move(o));
}

}  // namespace dv::test
