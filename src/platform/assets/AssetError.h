#pragma once
#include <stdexcept>
#include <string>

namespace pb {

// Bad asset data: the message names the file, the object path and the field.
class AssetError : public std::runtime_error {
public:
    explicit AssetError(const std::string& what) : std::runtime_error(what) {}
};

// One field of a component that breaks a rule of the component's data, found when the
// scene that holds it has been built (a component's Validate() throws it). The loader adds
// the file and the object path.
class FieldError : public AssetError {
public:
    FieldError(std::string field, const std::string& what) : AssetError(what), field_(std::move(field)) {}
    const std::string& field() const { return field_; }

private:
    std::string field_;
};

}  // namespace pb
