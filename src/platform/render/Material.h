#pragma once
// How a renderer colours its mesh: a colour and an optional texture (by asset name).
//
// Materials are shared: every renderer that names the material asset "Pillow" holds the
// same instance, so changing that instance recolours all of them. A renderer that wants
// a colour of its own asks for MeshRenderer::material(), which gives it a private copy.
//
// A material asset is the file materials/<name>.json under the assets folder:
//   { "color": "#ff8040", "texture": "PillowCloth" }
// Assets are loaded once per engine run: changes made while the game runs never reach the
// next run (or the next test). In scene data a material field is either such a name or an
// inline material { "color": [1, 0, 0] }, which belongs to that one slot.
#include "platform/assets/AssetRef.h"
#include "platform/assets/Codec.h"
#include "platform/core/Math.h"

#include <memory>
#include <string>
#include <string_view>

namespace pb {

class Material {
public:
    // Designer-set.
    Color color = Color::white();
    AssetName texture;  // empty: untextured

    const std::string& name() const { return name_; }
    // True for a renderer's private copy (made by MeshRenderer::material()).
    bool isInstance() const { return instance_; }

    // The shared instance of a material asset for this engine run. Throws AssetError naming
    // the file when the name is invalid, the file is missing or its data is wrong.
    static std::shared_ptr<Material> Load(std::string_view name);
    // A new material that nobody shares yet.
    static std::shared_ptr<Material> Create(std::string name, Color color = Color::white(), AssetName texture = {});
    // A private copy of `source` (white when there is none), marked as an instance.
    static std::shared_ptr<Material> Instantiate(const Material* source);

private:
    std::string name_;
    bool instance_ = false;
};

// A material slot: an asset name, an inline material or null. Cloning an object shares its
// materials, except a renderer's private copies, which the clone gets copies of.
template <>
struct Codec<std::shared_ptr<Material>> {
    static void Read(std::shared_ptr<Material>& out, const Json& v, ReadContext& ctx);
    static void Copy(std::shared_ptr<Material>& d, const std::shared_ptr<Material>& s, CloneContext&);
    static Json Write(const std::shared_ptr<Material>& m);
    static void Init(std::shared_ptr<Material>&, const char*) {}
};

namespace detail {
template <> struct HoldsRefs<std::shared_ptr<Material>> : std::false_type {};
}  // namespace detail

}  // namespace pb
