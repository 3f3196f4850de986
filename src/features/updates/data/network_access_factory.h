#pragma once

#include <QNetworkAccessManager>

#include <functional>
#include <memory>

namespace dv {

// Makes a fresh HTTP client; injected so tests can shape or replace it.
using NetworkAccessFactory = std::function<std::unique_ptr<QNetworkAccessManager>()>;

}  // namespace dv
