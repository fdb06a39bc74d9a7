#pragma once
#include <cmath>
#include <exception>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/utils/GenericObject.h"
#include "progression/rewards/DrawSource.h"

// One key of a weighted draw; a weight of 0 never wins.
template <class T>
struct Ticket {
    T Key;
    double Weight = 0;
};

// The number a ticket's key shows a test: an enum's or integer's value; a holder's enum or integer
// value (-1 for anything else).
long long DrawKeyNumber(const GenericObject& key);
template <class T>
long long DrawKeyNumber(const T& key) {
    if constexpr (std::is_enum_v<T>)
        return static_cast<long long>(static_cast<std::underlying_type_t<T>>(key));
    else
        return static_cast<long long>(key);
}

// A weighted draw over keys kept in insertion order (the order decides which key a number picks),
// optionally taking the winner out of the list.
template <class T>
class PrizeDraw {
  public:
    // What a draw without a winner throws (an empty list, or only weights of 0).
    struct NoWinner : std::exception {};

    // 0.1 as single precision gives it, widened.
    static constexpr double kDecayStep = static_cast<double>(0.1f);

    explicit PrizeDraw(IDrawSource& source) : source_(&source) {}

    void Add(T key, double weight) { tickets_.push_back({std::move(key), weight}); }
    void AddRange(const std::vector<Ticket<T>>& values) {
        tickets_.insert(tickets_.end(), values.begin(), values.end());
    }
    // One ticket per value: baseWeight first, then each the one before / diffWeight + 0.1.
    void AddRange(const std::vector<T>& range, double diffWeight, double baseWeight) {
        double weight = baseWeight;
        for (size_t i = 0; i < range.size(); ++i) {
            if (i > 0) weight = weight / diffWeight + kDecayStep;
            Add(range[i], weight);
        }
    }
    // Ticket i takes weight i; extra weights are ignored, too few throw before anything is added.
    void AddRange(const std::vector<T>& range, const std::vector<double>& weights) {
        if (weights.size() < range.size())
            throw std::invalid_argument("Weights length not equal Range length");
        for (size_t i = 0; i < range.size(); ++i) Add(range[i], weights[i]);
    }
    // A key-to-weight dictionary, in its order.
    void AddRange(const std::vector<std::pair<T, double>>& keyValues) {
        for (auto& [key, weight] : keyValues) Add(key, weight);
    }

    void Clear() { tickets_.clear(); }
    std::vector<Ticket<T>>& GetList() { return tickets_; }
    const std::vector<Ticket<T>>& GetList() const { return tickets_; }
    int Count() const { return static_cast<int>(tickets_.size()); }

    // r from the source, x = r x the total weight; the first ticket with a <= x < a + w wins, a the
    // weight before it. A weight that is not a positive number counts as 0.
    T Draw(bool removeWinner) {
        if (source_->WantsTickets()) {
            std::vector<std::pair<long long, double>> seen;
            seen.reserve(tickets_.size());
            for (auto& t : tickets_) seen.emplace_back(DrawKeyNumber(t.Key), t.Weight);
            source_->Seen(seen);
        }
        const double r = source_->Unit();
        double total = 0;
        for (auto& t : tickets_) total += Usable(t.Weight);
        const double x = r * total;
        double a = 0;
        for (size_t i = 0; i < tickets_.size(); ++i) {
            const double w = Usable(tickets_[i].Weight);
            if (a <= x && x < a + w) {
                T key = tickets_[i].Key;
                if (removeWinner) tickets_.erase(tickets_.begin() + static_cast<std::ptrdiff_t>(i));
                return key;
            }
            a += w;
        }
        throw NoWinner();
    }

  private:
    static double Usable(double w) { return std::isfinite(w) && w > 0 ? w : 0; }

    IDrawSource* source_;
    std::vector<Ticket<T>> tickets_;
};
