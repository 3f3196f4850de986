#pragma once

#include <QWidget>

namespace dv {

inline constexpr const char* kAppVersion = "0.1.1";

// The status line under the shell: a status dot, "M0" and the version.
class ShellFooter final : public QWidget {
    Q_OBJECT
public:
    explicit ShellFooter(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};

}  // namespace dv
