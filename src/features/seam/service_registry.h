#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>

namespace dv {

class FeatureServices;

// The repositories and services features offer each other, one instance of
// each type, made on first use. A feature provides its own in its register
// function; another feature's screen asks for it by type:
//   r.services.provide<TenantsRepository>([](FeatureServices& s) {
//       return std::make_unique<TenantsRepository>(s.database()); });
//   auto& tenants = c.services.get<TenantsRepository>();
class ServiceRegistry {
public:
    explicit ServiceRegistry(FeatureServices& owner) : owner_(owner) {}

    template <typename T>
    void provide(std::function<std::unique_ptr<T>(FeatureServices&)> make) {
        entries_[typeid(T)] = Entry{[make = std::move(make)](FeatureServices& s) -> std::shared_ptr<void> {
                                        return std::shared_ptr<T>(make(s));
                                    },
                                    nullptr};
    }
    // Whether a feature provides T: for an optional service.
    template <typename T>
    bool has() const { return entries_.count(typeid(T)) > 0; }
    // Throws std::logic_error when no feature provides T: a wiring fault, found by the first test that opens the screen.
    template <typename T>
    T& get() {
        auto it = entries_.find(typeid(T));
        if (it == entries_.end()) throw std::logic_error(std::string("no service registered for ") + typeid(T).name());
        if (!it->second.instance) it->second.instance = it->second.make(owner_);
        return *static_cast<T*>(it->second.instance.get());
    }

private:
    struct Entry {
        std::function<std::shared_ptr<void>(FeatureServices&)> make;
        std::shared_ptr<void> instance;
    };
    FeatureServices& owner_;
    std::unordered_map<std::type_index, Entry> entries_;
};

}  // namespace dv
