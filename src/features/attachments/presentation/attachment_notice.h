#pragma once

#include <QString>

class QWidget;

namespace dv {

// A short notice at the bottom of the window that holds `near`, gone after a
// few seconds; a new one replaces the one shown. Named "attachmentNotice".
void showAttachmentNotice(QWidget* near, const QString& text);

// The text of the notice shown in that window, empty when none.
QString shownAttachmentNotice(QWidget* near);

}  // namespace dv
