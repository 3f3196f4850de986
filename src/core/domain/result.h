#pragma once

#include "core/domain/failures.h"

#include <exception>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>

namespace dv {

struct Unit {
    bool operator==(const Unit&) const = default;
};

// Either Ok holding the value or Err holding one AppFailure. Repositories return
// it and never let an exception escape; see catchUnexpected below.
template <typename T>
class [[nodiscard]] Result {
public:
    using Value = T;

    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(AppFailure failure) : v_(std::in_place_index<1>, std::move(failure)) {}
    template <typename F, typename = std::enable_if_t<std::is_constructible_v<AppFailure, F> &&
                                                      !std::is_same_v<std::decay_t<F>, AppFailure>>>
    Result(F failure) : Result(AppFailure(std::move(failure))) {}

    bool isOk() const { return v_.index() == 0; }
    bool isErr() const { return v_.index() == 1; }

    // Callers test isOk() first; requireValue() on an Err is a programming error.
    const T& requireValue() const& {
        if (isErr()) throw std::logic_error(errMessage());
        return std::get<0>(v_);
    }
    T&& requireValue() && {
        if (isErr()) throw std::logic_error(errMessage());
        return std::get<0>(std::move(v_));
    }
    const T& value() const& { return requireValue(); }
    T&& value() && { return std::move(*this).requireValue(); }
    const AppFailure& failure() const { return std::get<1>(v_); }

    template <typename OnOk, typename OnErr>
    auto fold(OnOk&& onOk, OnErr&& onErr) const {
        return isOk() ? onOk(std::get<0>(v_)) : onErr(std::get<1>(v_));
    }

    template <typename F>
    auto map(F&& f) const -> Result<std::invoke_result_t<F, const T&>> {
        using U = std::invoke_result_t<F, const T&>;
        if (isErr()) return Result<U>(std::get<1>(v_));
        return Result<U>(f(std::get<0>(v_)));
    }

    bool operator==(const Result&) const = default;

private:
    std::string errMessage() const {
        return "requireValue on Err(" + std::get<1>(v_).code().toStdString() + ")";
    }
    std::variant<T, AppFailure> v_;
};

// Result of an operation that gives nothing back.
using VoidResult = Result<Unit>;
inline VoidResult okVoid() { return Unit{}; }

// Runs an operation at a repository boundary: anything it throws becomes
// Err(UnexpectedFailure) and is reported through onError (for logging).
template <typename F, typename OnError>
auto catchUnexpected(F&& body, OnError&& onError) -> std::invoke_result_t<F> {
    try {
        return body();
    } catch (const std::exception& e) {
        onError(e.what());
    } catch (...) {
        onError("unknown exception");
    }
    return UnexpectedFailure{};
}

}  // namespace dv
