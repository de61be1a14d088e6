#pragma once
#include <stdexcept>
#include <string>

namespace pb {

// Bad asset data: the message names the file, the object path and the field.
class AssetError : public std::runtime_error {
public:
    explicit AssetError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace pb
