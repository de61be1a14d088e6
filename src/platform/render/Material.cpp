/*
 * Creates, loads and copies materials, and converts material slots to and from scene data. A slot
 * holding a name goes through Material::Load and its cache, so slots with the same name share one
 * instance; an inline slot gets an unnamed material of its own. The name and the instance flag
 * then decide whether Copy shares or duplicates and whether Write emits a name or the full data.
 */
#include "platform/render/Material.h"

#include "platform/assets/Assets.h"
#include "platform/assets/Registry.h"
#include "platform/core/AssetCache.h"

namespace pb {

REGISTER_RECORD(Material, FIELD(color), FIELD(texture));

namespace {

// Shared instances of the material assets, for one engine run and one assets folder.
using MaterialCache =
    AssetCache<std::string, std::shared_ptr<Material>, AssetCacheOptions{.scope = AssetScope::FolderAndRun}>;

MaterialCache& Cache() {
    static MaterialCache c;
    return c;
}

}  // namespace

std::shared_ptr<Material> Material::Create(std::string name, Color color, AssetName texture) {
    auto m = std::make_shared<Material>();
    m->name_ = std::move(name);
    m->color = color;
    m->texture = std::move(texture);
    return m;
}

std::shared_ptr<Material> Material::Instantiate(const Material* source) {
    auto m = source ? std::make_shared<Material>(*source) : Create("Default");
    // Only the first copy adds the suffix: copying "Pillow (Instance)" again keeps that name.
    if (source && !source->instance_) m->name_ = source->name_ + " (Instance)";
    m->instance_ = true;
    return m;
}

std::shared_ptr<Material> Material::Load(std::string_view name) {
    // Checked before the name becomes a cache key and part of a file path.
    if (!detail::IsValidAssetName(name)) throw AssetError("invalid material name '" + std::string(name) + "'");
    return Cache().Get(Assets::Root(), name, [name] {
        auto file = Assets::FileFor("materials", name);
        Json j = Assets::ReadJson(file);
        ReadContext ctx;
        ctx.file = file.string();
        auto m = std::make_shared<Material>();
        Codec<Material>::Read(*m, j, ctx);
        // The name comes from the request, as the record registers only colour and texture.
        m->name_ = std::string(name);
        return m;
    });
}

void Codec<std::shared_ptr<Material>>::Read(std::shared_ptr<Material>& out, const Json& v, ReadContext& ctx) {
    if (v.is_null()) {
        out = nullptr;
    } else if (v.is_string()) {
        try {
            out = Material::Load(v.get<std::string>());
        } catch (const AssetError& e) {
            ctx.Fail(e.what());
        }
    } else if (v.is_object()) {
        // The empty name is what makes Write put this material back inline.
        auto m = Material::Create("");
        Codec<Material>::Read(*m, v, ctx);
        out = std::move(m);
    } else {
        ctx.Fail("expected a material name, an inline material {\"color\": ...} or null");
    }
}

void Codec<std::shared_ptr<Material>>::Copy(std::shared_ptr<Material>& d, const std::shared_ptr<Material>& s, CloneContext&) {
    // A private copy stays private: the clone gets a copy of its own, so recolouring the
    // original later never recolours the clone.
    d = (s && s->isInstance()) ? Material::Instantiate(s.get()) : s;
}

Json Codec<std::shared_ptr<Material>>::Write(const std::shared_ptr<Material>& m) {
    if (!m) return nullptr;
    // A private copy has a name too, but "Pillow (Instance)" is no asset, so its data is written
    // out instead.
    if (!m->isInstance() && !m->name().empty()) return m->name();
    return Codec<Material>::Write(*m);
}

}  // namespace pb
