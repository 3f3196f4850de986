#pragma once

#include <QString>

namespace dv::branding_texts {

// Texts the branding views share, in the current language.
QString letterhead();
QString preview();
QString pngHint();
QString paymentReceipt();
QString brandingTitle();
QString recipient();

}  // namespace dv::branding_texts
