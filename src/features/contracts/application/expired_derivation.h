#pragma once

#include "core/domain/result.h"

#include <QFuture>

#include <functional>
#include <memory>

namespace dv {

class ContractsRepository;

// The expiry of contracts whose term is over, as the shell's expiry job: the
// shell runs it at its first build and again each time the date moves. Each
// call is one markExpired (one transaction); a second on the same day changes
// nothing. A failure is logged; the contracts stay as they were and the next
// day or start tries again.
class ExpiredDerivation {
public:
    explicit ExpiredDerivation(std::function<ContractsRepository&()> repository)
        : repository_(std::move(repository)) {}

    QFuture<Result<int>> run();
    bool started() const { return started_; }

private:
    std::function<ContractsRepository&()> repository_;
    bool started_ = false;
};

// The shell hook over a shared derivation.
std::function<void()> expiredDerivationProvider(std::shared_ptr<ExpiredDerivation> derivation);

}  // namespace dv
