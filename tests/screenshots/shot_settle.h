#pragma once

#include <QDialog>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

namespace dv::shots {

// Waits until `ready` holds; says on standard error when it never did, since
// the picture then shows an unfinished state.
template <typename Ready>
void waitUntil(Ready ready, const char* what) {
    if (!QTest::qWaitFor(ready, 5000)) std::fprintf(stderr, "not settled: %s\n", what);
}

// Shows `w` active at `size` and waits until `ready` holds (animations over,
// answers arrived), so the picture shows the finished state.
template <typename W, typename Ready>
W* settled(W* w, QSize size, Ready ready) {
    w->resize(size);
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w)) std::fprintf(stderr, "not settled: window never active\n");
    waitUntil(ready, "first state");
    return w;
}

// A dialog drawn inside a page, as it shows over the screen; `fill` gives it the page.
inline QWidget* inPage(QDialog* dialog, bool fill = false) {
    auto* page = new QWidget;
    page->setProperty("dvSurface", QStringLiteral("background"));
    dialog->setParent(page);
    dialog->setWindowFlags(Qt::Widget);
    auto* layout = new QVBoxLayout(page);
    if (fill) layout->addWidget(dialog);
    else layout->addWidget(dialog, 0, Qt::AlignCenter);
    return page;
}

// A question `owner` asks, drawn in a page at `size`; the owner answers it out of sight.
inline QWidget* questionInPage(QWidget* owner, QDialog* question, QSize size) {
    QWidget* page = inPage(question);
    owner->setParent(page);
    owner->hide();
    question->show();
    return settled(page, size, [] { return true; });
}

}  // namespace dv::shots
