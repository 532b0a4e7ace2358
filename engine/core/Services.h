#pragma once
#include <typeindex>
#include <unordered_map>

namespace engine {

// Services found by type: one object of each type, handed in by whoever owns it, who keeps it
// alive while it is provided. Providing null takes a service away.
class Services {
public:
    template <class T>
    void provide(T* service) {
        if (service)
            byType_[std::type_index(typeid(T))] = service;
        else
            byType_.erase(std::type_index(typeid(T)));
    }
    template <class T>
    T* find() const {
        auto it = byType_.find(std::type_index(typeid(T)));
        return it == byType_.end() ? nullptr : static_cast<T*>(it->second);
    }

private:
    std::unordered_map<std::type_index, void*> byType_;
};

}  // namespace engine
