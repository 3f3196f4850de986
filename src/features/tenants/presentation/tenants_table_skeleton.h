#pragma once

#include <QFrame>

namespace dv {

// The tenants table's place while its first rows load: a card of grey bars.
class TenantsTableSkeleton final : public QFrame {
public:
    explicit TenantsTableSkeleton(QWidget* parent = nullptr);

    static constexpr int kLines = 8;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace dv
