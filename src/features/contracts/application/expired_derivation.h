#pragma once

#include "core/domain/result.h"

#include <QFuture>

#include <functional>
#include <memory>

namespace dv {

class ContractsRepository;

// The once-per-run expiry of contracts whose term is over, as the shell's
// expiry job: the first call runs markExpired and keeps its future, later
// calls hand back the same one. A failure is logged; the contracts stay as
// they were and the next start tries again.
class ExpiredDerivation {
public:
    explicit ExpiredDerivation(std::function<ContractsRepository&()> repository)
        : repository_(std::move(repository)) {}

    QFuture<Result<int>> run();
    bool started() const { return started_; }

private:
    std::function<ContractsRepository&()> repository_;
    bool started_ = false;
    QFuture<Result<int>> future_;
};

// The shell hook over a shared derivation.
std::function<void()> expiredDerivationProvider(std::shared_ptr<ExpiredDerivation> derivation);

}  // namespace dv
