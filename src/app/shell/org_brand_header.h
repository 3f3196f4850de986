#pragma once

#include "app/scope/organization_source.h"

#include <QWidget>

class QLabel;

namespace dv {

// The head of the rail: the brand mark, the organisation's name in the
// interface language and, when set, its city.
class OrgBrandHeader final : public QWidget {
    Q_OBJECT
public:
    OrgBrandHeader(OrganizationSource& organization, int markSize, QWidget* parent = nullptr);

    QString nameText() const;
    void refresh();

private:
    OrganizationSource& organization_;
    QLabel* name_;
    QLabel* city_;
};

}  // namespace dv
