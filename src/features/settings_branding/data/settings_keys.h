#pragma once

#include <QString>

namespace dv::settings_keys {

// Every key of app_settings. Values are text: switches "1"/"0", instants as
// epoch milliseconds in decimal. A missing row means "never written"; each
// reader states its own default.

// "1": closing the window hides it to the tray. Default off.
inline const QString kCloseToTray = QStringLiteral("close_to_tray");
// "1": the scheduler takes backups by itself. Default off.
inline const QString kAutoBackupEnabled = QStringLiteral("auto_backup_enabled");
// Whole days between automatic backups. Default (also for text that is no whole number): 7.
inline const QString kAutoBackupIntervalDays = QStringLiteral("auto_backup_interval_days");
// Epoch ms of the last successful backup. Missing: never backed up.
inline const QString kLastBackupAt = QStringLiteral("last_backup_at");
// Epoch ms of the last integrity run. Missing: no run yet.
inline const QString kLastHealthCheckAt = QStringLiteral("last_health_check_at");
// "1" when every check of the last integrity run came back clean.
inline const QString kLastHealthOk = QStringLiteral("last_health_ok");
// "#rrggbb" of documents. Missing or empty: the organisation's main colour.
inline const QString kPdfAccentColor = QStringLiteral("pdf_accent_color");
// "name", "logo" or "logo_name". Default "name".
inline const QString kPdfHeaderStyle = QStringLiteral("pdf_header_style");
// JSON of the logo, name, signature and stamp placements. Default: the standard placements.
inline const QString kPdfLayout = QStringLiteral("pdf_layout");
// Every value but "0" includes the signature / the stamp.
inline const QString kPdfShowSignature = QStringLiteral("pdf_show_signature");
inline const QString kPdfShowStamp = QStringLiteral("pdf_show_stamp");

}  // namespace dv::settings_keys
