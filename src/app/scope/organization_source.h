#pragma once

#include <QObject>
#include <QString>

namespace dv {

// What the frame needs of the organisation record: whether it is still being
// read, absent (before onboarding), present, or unreadable (wrong key, damaged
// file), with the failure's code.
class OrganizationSource : public QObject {
    Q_OBJECT
public:
    enum class State { Loading, None, Present, Error };
    struct Summary {
        QString nameAr;
        QString nameEn;
        QString city;
        // The name in the interface language; the Arabic one when no English one was given.
        QString shownName() const;
        bool operator==(const Summary&) const = default;
    };

    using QObject::QObject;
    State state() const { return state_; }
    const Summary& summary() const { return summary_; }  // meaningful while Present
    const QString& failureCode() const { return failureCode_; }  // meaningful on Error

signals:
    // Every new answer, whether or not the record changed.
    void changed();

protected:
    void publish(State state, Summary summary = {}, QString failureCode = {});

private:
    State state_ = State::Loading;
    Summary summary_;
    QString failureCode_;
};

// An organisation source whose answers are set by hand: the stand-in until the
// database answers, and the fixture of tests and screenshots.
class StaticOrganizationSource final : public OrganizationSource {
    Q_OBJECT
public:
    using OrganizationSource::OrganizationSource;
    void setLoading() { publish(State::Loading); }
    void setNone() { publish(State::None); }
    void setPresent(Summary s) { publish(State::Present, std::move(s)); }
    void setError(QString code) { publish(State::Error, {}, std::move(code)); }
};

}  // namespace dv
