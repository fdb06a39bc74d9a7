#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::backend {

// A validated location in the JSON tree: segments joined by "/"; the root has none.
class DbPath {
  public:
    static constexpr size_t kMaxDepth = 32;
    static constexpr size_t kMaxKeyBytes = 768;

    DbPath() = default;

    // "a/b/c"; one leading and one trailing "/" are tolerated ("PlayersID/" is PlayersID). Every
    // segment must be a valid key; on failure `error` says why.
    static std::optional<DbPath> Parse(std::string_view text, std::string* error = nullptr);
    // A key: not empty, valid UTF-8, at most kMaxKeyBytes, no '.', '/' or control characters.
    static bool IsValidKey(std::string_view key, std::string* error = nullptr);

    const std::vector<std::string>& Segments() const { return segments_; }
    size_t Depth() const { return segments_.size(); }
    bool IsRoot() const { return segments_.empty(); }
    // The last segment; "" for the root.
    const std::string& Key() const;
    DbPath Parent() const;
    // Appends a validated relative path; nullopt when the result is too deep.
    std::optional<DbPath> Join(const DbPath& relative) const;
    std::string ToString() const;

    // This path is `other` or one of its ancestors.
    bool IsAncestorOrSelf(const DbPath& other) const;
    // One of the two contains the other, so a change at one can change what the other reads.
    bool Overlaps(const DbPath& other) const {
        return IsAncestorOrSelf(other) || other.IsAncestorOrSelf(*this);
    }

    bool operator==(const DbPath&) const = default;
    auto operator<=>(const DbPath&) const = default;

  private:
    explicit DbPath(std::vector<std::string> segments) : segments_(std::move(segments)) {}
    std::vector<std::string> segments_;
};

}  // namespace platform::backend
