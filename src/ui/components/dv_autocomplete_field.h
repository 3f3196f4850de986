#pragma once

#include "core/async/continue_on.h"
#include "ui/components/autocomplete_list.h"

#include <QFuture>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QToolButton;

namespace dv {

// The untyped part of DvAutocompleteField: the text field with its label, hint
// and check, the suggestion panel under it and the full menu. The typed field
// below supplies the options.
class DvAutocompleteFieldBase : public QWidget {
    Q_OBJECT
public:
    ~DvAutocompleteFieldBase() override;

    QLineEdit* lineEdit() const { return edit_; }
    QString text() const;
    void setText(const QString& text);
    // Runs the form's check; shows and returns its error.
    std::optional<QString> validate();

    // What is shown: the suggestion panel and the full menu, when open.
    AutocompleteList* suggestionList() const;
    AutocompleteList* menu() const;
    QToolButton* menuButton() const { return menuButton_; }
    // Opens the full menu as the drop-down button does.
    void showAllMenu();

protected:
    struct Settings {
        QString label;
        QString hint;
        std::function<void(const QString&)> onChanged;
        std::function<std::optional<QString>(const QString&)> validator;
        int maxOptions = 8;
        bool showAll = false;
    };
    DvAutocompleteFieldBase(Settings settings, QWidget* parent);

    // Asks the owner for the options of `query`; answer with deliver(ticket, ...).
    virtual void fetch(const QString& query, quint64 ticket) = 0;
    // Tells the owner of an option picked from the rows last shown.
    virtual void picked(int index) = 0;
    // Shows the first rows of an answer that is still wanted; returns how many
    // are shown, or -1 for an answer overtaken by newer text.
    int deliver(quint64 ticket, const QList<AutocompleteRow>& rows);

    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    enum class Asked { none, suggestions, menu };
    void refresh();
    void showSuggestions(const QList<AutocompleteRow>& rows);
    void hideSuggestions();
    void pickSuggestion(int row);
    void pickFromMenu(int row);
    void setError(const std::optional<QString>& error);
    void fitHint();
    void placeArrow();

    Settings settings_;
    QLabel* label_;
    QLineEdit* edit_;
    QToolButton* menuButton_ = nullptr;
    QLabel* error_;
    QPointer<AutocompleteList> suggestions_;
    QPointer<AutocompleteList> menu_;
    quint64 ticket_ = 0;
    Asked asked_ = Asked::none;
};

// A form's text field that suggests values of kind T while the user types.
// Picking a suggestion (click or Enter) writes its text and calls onSelected;
// the drop-down button of `showAll` lists every option.
template <typename T>
class DvAutocompleteField final : public DvAutocompleteFieldBase {
public:
    struct Config {
        QString label;
        QString hint;
        std::function<QFuture<QList<T>>(const QString&)> options;
        std::function<QString(const T&)> displayString;
        std::function<QString(const T&)> subtitle;   // optional second line
        std::function<void(const T&)> onSelected;     // optional
        std::function<void(const QString&)> onChanged;  // optional: typed text
        std::function<std::optional<QString>(const QString&)> validator;  // optional
        int maxOptions = 8;
        bool showAll = false;
    };

    explicit DvAutocompleteField(Config config, QWidget* parent = nullptr)
        : DvAutocompleteFieldBase({config.label, config.hint, config.onChanged, config.validator,
                                   config.maxOptions, config.showAll},
                                  parent),
          config_(std::move(config)) {}

    const QList<T>& listed() const { return listed_; }

protected:
    void fetch(const QString& query, quint64 ticket) override {
        continueOn(config_.options(query), this, [this, ticket](const QList<T>& found) {
            QList<AutocompleteRow> rows;
            for (const T& option : found)
                rows.append({config_.displayString(option), config_.subtitle ? config_.subtitle(option) : QString()});
            const int shown = deliver(ticket, rows);
            if (shown >= 0) listed_ = found.mid(0, shown);
        });
    }
    void picked(int index) override {
        if (config_.onSelected && index < listed_.size()) config_.onSelected(listed_[index]);
    }
private:
    Config config_;
    QList<T> listed_;
};

}  // namespace dv
