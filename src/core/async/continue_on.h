#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QThread>

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

namespace dv {

namespace continue_on_detail {

template <typename R>
struct Flat {
    using type = R;
};
template <typename U>
struct Flat<QFuture<U>> {
    using type = U;
};

// Qt's then() accepts a function of the future or of its value; so does continueOn.
template <typename T, typename Fn>
decltype(auto) call(Fn& fn, const QFuture<T>& future) {
    if constexpr (std::is_invocable_v<Fn&, QFuture<T>>)
        return fn(future);
    else if constexpr (std::is_void_v<T>)
        return fn();
    else
        return fn(future.result());
}

template <typename T, typename Fn>
using Returned = std::decay_t<decltype(call<T>(std::declval<Fn&>(), std::declval<const QFuture<T>&>()))>;

template <typename T, typename Fn>
using Flattened = typename Flat<Returned<T, Fn>>::type;

// Calls ended(future) on context's thread once future has ended, however it
// ended; at once when it already has and this is that thread. The watcher is
// a child of context: it goes with context, and soon after the end.
template <typename T, typename F>
void onEndHere(const QFuture<T>& future, QObject* context, F ended) {
    if (future.isFinished()) return ended(future);
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, ended = std::move(ended)]() mutable {
        watcher->deleteLater();
        ended(watcher->future());
    });
    watcher->setFuture(future);
}

template <typename T, typename F>
void onEnd(const QFuture<T>& future, QObject* context, F ended) {
    if (QThread::currentThread() == context->thread()) return onEndHere(future, context, std::move(ended));
    // Watched from context's own thread, or not at all once context is gone.
    QMetaObject::invokeMethod(
        context, [future, context, ended = std::move(ended)]() mutable { onEndHere(future, context, std::move(ended)); },
        Qt::QueuedConnection);
}

// The failure a cancelled future holds, or none when it was only cancelled.
template <typename T>
std::exception_ptr failureOf(const QFuture<T>& ended) {
    try {
        QFuture<T>(ended).waitForFinished();  // rethrows it
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// Ends promise as ended ended when that was cancelled, or failed and fn cannot
// look at it; then() does the same. False when fn is to run.
template <typename U, typename T, bool TakesFuture>
bool passOnEnd(QPromise<U>& promise, const QFuture<T>& ended) {
    if (!ended.isCanceled()) return false;
    const std::exception_ptr failure = failureOf(ended);
    if (failure && TakesFuture) return false;
    if (failure)
        promise.setException(failure);
    else
        promise.future().cancel();
    promise.finish();
    return true;
}

}  // namespace continue_on_detail

// Runs fn on context's thread once future has finished, and returns a future
// of what fn returns; when fn returns a future, of that future's end. As with
// then(), nothing runs if future is cancelled, or failed and fn takes its
// value: the returned future is cancelled or fails the same way; nor if
// context goes first. When future has already finished and this is context's
// thread, fn runs at once.
//
// Use this rather than QFuture::then, unwrap() or QtFuture::whenAll for a
// future another thread finishes. Qt 6.4's then() runs its continuation a
// second time when it is attached while that thread is finishing the future,
// and the second run crashes. A watcher hears the end under the future's own
// lock, once.
template <typename T, typename Fn>
QFuture<continue_on_detail::Flattened<T, Fn>> continueOn(const QFuture<T>& future, QObject* context, Fn fn) {
    using namespace continue_on_detail;
    using R = Returned<T, Fn>;
    using U = Flattened<T, Fn>;
    auto promise = std::make_shared<QPromise<U>>();
    QFuture<U> out = promise->future();
    promise->start();
    if (!context) {
        out.cancel();
        promise->finish();
        return out;
    }
    onEnd(future, context, [promise, context, fn = std::move(fn)](const QFuture<T>& ended) mutable {
        if (passOnEnd<U, T, std::is_invocable_v<Fn&, QFuture<T>>>(*promise, ended)) return;
        try {
            if constexpr (!std::is_same_v<R, U>) {
                onEndHere(call<T>(fn, ended), context, [promise](const QFuture<U>& inner) {
                    if (passOnEnd<U, U, false>(*promise, inner)) return;
                    if constexpr (!std::is_void_v<U>) promise->addResult(inner.result());
                    promise->finish();
                });
                return;
            } else if constexpr (std::is_void_v<U>) {
                call<T>(fn, ended);
            } else {
                promise->addResult(call<T>(fn, ended));
            }
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return out;
}

// The futures, once every one has ended however it ended, heard on context's
// thread: QtFuture::whenAll without its then().
template <typename T>
QFuture<QList<QFuture<T>>> whenAllOn(const QList<QFuture<T>>& futures, QObject* context) {
    auto promise = std::make_shared<QPromise<QList<QFuture<T>>>>();
    QFuture<QList<QFuture<T>>> out = promise->future();
    promise->start();
    auto left = std::make_shared<qsizetype>(futures.size());
    const auto oneEnded = [promise, left, futures](const QFuture<T>&) {
        if (--*left > 0) return;
        promise->addResult(futures);
        promise->finish();
    };
    if (futures.isEmpty()) {
        promise->addResult(futures);
        promise->finish();
    }
    for (const QFuture<T>& f : futures) continue_on_detail::onEnd(f, context, oneEnded);
    return out;
}

}  // namespace dv
