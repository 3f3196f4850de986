#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace dv::shots {

// A named screen built with fixture data. The program renders each one in
// Arabic and English, light and dark. Register a screen with one line:
//   DV_SCREENSHOT("tenants.list", [](ShotContext& c) { return new TenantsScreen(...); });
struct ShotContext;
using ShotBuilder = std::function<QWidget*(ShotContext&)>;

struct ShotEntry {
    QString name;
    ShotBuilder build;
    QSize size{1280, 800};
};

std::vector<ShotEntry>& registry();

struct ShotRegistrar {
    ShotRegistrar(const char* name, ShotBuilder build, QSize size = {1280, 800}) {
        registry().push_back({QString::fromLatin1(name), std::move(build), size});
    }
};

}  // namespace dv::shots

#define DV_SHOT_CAT2(a, b) a##b
#define DV_SHOT_CAT(a, b) DV_SHOT_CAT2(a, b)
#define DV_SCREENSHOT(name, ...) \
    static const ::dv::shots::ShotRegistrar DV_SHOT_CAT(dvShot_, __LINE__)(name, __VA_ARGS__)
