#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace platform::engine {

// A multicast event. Handlers run in the order added, over a snapshot taken when the event is raised,
// so a handler may add or remove handlers (itself included) while it runs. Adding one handler twice
// calls it twice; removing takes away the most recently added match.
template <class... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;
    using Token = std::uint64_t;

    // Adds a handler; the token removes exactly this one.
    Token Add(Handler handler) { return AddEntry(nullptr, {}, std::move(handler)); }

    // Adds a member handler that can be removed by (object, method), like a delegate.
    template <class T>
    Token Add(T* object, void (T::*method)(Args...)) {
        return AddEntry(object, MethodKey(method),
                        [object, method](Args... args) { (object->*method)(args...); });
    }

    void Remove(Token token) {
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            if ((*it)->token == token) {
                (*it)->removed = true;
                entries_.erase(std::next(it).base());
                return;
            }
        }
    }

    template <class T>
    void Remove(T* object, void (T::*method)(Args...)) {
        auto key = MethodKey(method);
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            if ((*it)->object == object && (*it)->method == key) {
                (*it)->removed = true;
                entries_.erase(std::next(it).base());
                return;
            }
        }
    }

    void Clear() {
        for (auto& e : entries_) e->removed = true;
        entries_.clear();
    }

    // Removes every member handler bound to `object` (used when an object dies).
    void RemoveAllOf(const void* object) {
        std::erase_if(entries_, [object](auto& e) {
            if (e->object != object) return false;
            e->removed = true;
            return true;
        });
    }

    bool Empty() const { return entries_.empty(); }
    size_t Count() const { return entries_.size(); }

    void Invoke(Args... args) const {
        if (entries_.empty()) return;
        auto snapshot = entries_;
        for (auto& e : snapshot) {
            // A handler removed earlier in this raise does not run.
            if (!e->removed) e->handler(args...);
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

  private:
    struct Entry {
        Token token;
        const void* object;
        std::vector<unsigned char> method;
        Handler handler;
        bool removed = false;
    };

    template <class M>
    static std::vector<unsigned char> MethodKey(M method) {
        std::vector<unsigned char> key(sizeof(M));
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }

    Token AddEntry(const void* object, std::vector<unsigned char> method, Handler handler) {
        auto e = std::make_shared<Entry>();
        e->token = ++next_;
        e->object = object;
        e->method = std::move(method);
        e->handler = std::move(handler);
        entries_.push_back(e);
        return e->token;
    }

    std::vector<std::shared_ptr<Entry>> entries_;
    Token next_ = 0;
};

}  // namespace platform::engine
