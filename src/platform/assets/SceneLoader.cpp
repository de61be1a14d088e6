/*
 * Turns a parsed scene or prefab document into detached object trees. One FileBuilder serves one
 * document: BuildNode makes an object or clones a template, then applies its properties,
 * components and children in that order, recursing through BuildChildren. The readers share one
 * ReadContext, which holds the place named in errors and collects the fixups that Finish runs once
 * the whole tree stands. A scene's components are validated after that. If anything throws before
 * Finish completes, the destructor deletes what was built so far.
 */
#include "platform/assets/SceneLoader.h"

#include "platform/assets/Assets.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Registry.h"
#include "platform/assets/Resources.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"

#include <algorithm>
#include <memory>

namespace pb {
namespace {

// Single use: the lists and done_ are not reset, so each document needs a new builder.
class FileBuilder {
public:
    // ctx_ keeps pointers to this object's own members, so a builder must stay where it was made;
    // in a copy they would still point into the old one.
    FileBuilder(const std::string& file, bool prefab) {
        ctx_.file = file;
        ctx_.scope = &scope_;
        ctx_.fixups = &fixups_;
        ctx_.keepAlive = &keepAlive_;
        scope_.prefab = prefab;
    }

    // After a success orphans_ still lists the finished roots, and done_ is what keeps them alive.
    // An adopted child is off the list and goes with its parent, so it is not deleted twice.
    ~FileBuilder() {
        // On failure, the partly built objects go.
        if (!done_)
            for (GameObject* go : orphans_) Cloner::DeleteDetached(*go);
    }

    std::vector<GameObject*> BuildScene(const Json& doc) {
        if (!doc.is_object()) Fail("", "a scene file is an object with \"objects\"");
        for (auto& [key, value] : doc.items())
            if (key != "objects") Fail("", "unknown key '" + key + "'");
        auto it = doc.find("objects");
        // An empty list passes and gives a scene without objects.
        if (it == doc.end() || !it->is_array()) Fail("", "expected \"objects\": [ ... ]");
        for (size_t i = 0; i < it->size(); ++i) {
            // A root joins scope_.roots only when its subtree is complete, so while entry 0 is
            // read, entry 1 does not exist yet. A reference to a later object can be resolved only
            // in Finish.
            GameObject& go = BuildNode((*it)[i], "", &scope_.roots);
            built_.push_back(&go);
            scope_.roots.push_back(&go);
        }
        Finish(true);
        return built_;
    }

    // The same steps as for a scene, with exactly one root. The returned reference outlives the
    // builder because Finish has set done_.
    GameObject& BuildPrefab(const Json& doc) {
        if (!doc.is_object()) Fail("", "a prefab file is an object with \"root\"");
        for (auto& [key, value] : doc.items())
            if (key != "root") Fail("", "unknown key '" + key + "'");
        auto it = doc.find("root");
        if (it == doc.end() || !it->is_object()) Fail("", "expected \"root\": { ... }");
        GameObject& go = BuildNode(*it, "", nullptr);
        built_.push_back(&go);
        scope_.roots.push_back(&go);
        Finish(false);
        return go;
    }

private:
    // For errors that belong to an object or the file as a whole: clearing component and field
    // keeps leftovers of the last read out of the message.
    [[noreturn]] void Fail(const std::string& objectPath, const std::string& message) {
        ctx_.objectPath = objectPath;
        ctx_.component.clear();
        ctx_.field.clear();
        ctx_.Fail(message);
    }

    // Resolves the references; a scene's components then check their data (a template's
    // are checked in the scene that places it, with that scene's overrides).
    void Finish(bool validate) {
        // A fixup must not add another one, since growing the vector would invalidate this loop.
        // keepAlive_ is emptied only afterwards, so what it holds outlasts the fixups.
        for (auto& f : fixups_) f();
        fixups_.clear();
        keepAlive_.clear();
        if (validate)
            for (GameObject* go : built_) Validate(*go);
        // Set last: when a fixup or a validator throws, the flag is still false and the destructor
        // removes the roots.
        done_ = true;
    }

    // Checks an object's own components, then its children, and stops at the first error. Reading
    // is over by now, so ctx_ no longer tells the place; it is filled in again from the object
    // when a check fails.
    void Validate(GameObject& go) {
        for (Component* c : go.components()) {
            const TypeInfo* t = c->Type();
            if (!t || !t->validate) continue;
            try {
                t->validate(t->self(c));
            } catch (const FieldError& e) {
                // A FieldError carries the field's name; the AssetError branch below has none and
                // clears the field instead.
                ctx_.objectPath = go.Path();
                ctx_.component = t->name;
                ctx_.field = e.field();
                ctx_.Fail(e.what());
            } catch (const AssetError& e) {
                ctx_.objectPath = go.Path();
                ctx_.component = t->name;
                ctx_.field.clear();
                ctx_.Fail(e.what());
            }
        }
        for (Transform* child : go.transform().children()) Validate(child->gameObject());
    }

    // A root has an empty parent path, so its path is just its name; "Player" and "Canvas" give
    // "Player/Canvas".
    static std::string Join(const std::string& parent, const std::string& name) {
        return parent.empty() ? name : parent + "/" + name;
    }

    // The returned object is still listed in orphans_. The caller either gives it a parent and
    // calls Adopted, or keeps it as a root.
    GameObject& BuildNode(const Json& node, const std::string& parentPath, const std::vector<GameObject*>* siblings) {
        (void)siblings;
        // Lowers depth_ on every way out, exceptions included, so it counts the levels now open
        // and not the nodes read. A root is level 1; level 128 is accepted and level 129 fails.
        struct DepthGuard {
            int& depth;
            ~DepthGuard() { --depth; }
        } guard{++depth_};
        if (depth_ > SceneLoader::kMaxDepth)
            Fail(parentPath, "objects nested too deeply (more than " + std::to_string(SceneLoader::kMaxDepth) + " levels)");
        if (!node.is_object()) Fail(parentPath, "an object entry must be a JSON object");
        auto prefabIt = node.find("prefab");
        GameObject* go = nullptr;
        std::string path;
        if (prefabIt != node.end()) {
            if (!prefabIt->is_string()) Fail(parentPath, "\"prefab\" must be a resource path");
            std::string prefabPath = prefabIt->get<std::string>();
            GameObject* tmpl = nullptr;
            try {
                tmpl = &Resources::RequirePrefab(prefabPath);
            } catch (const AssetError& e) {
                // The template's error is raised again under the path of the instance that asked
                // for it. There is no template name to fall back on here, so the resource path
                // serves: parent "Level" and "Enemies/Enemy_01" give "Level/Enemies/Enemy_01".
                Fail(Join(parentPath, NameOf(node, prefabPath)), std::string("prefab instance: ") + e.what());
            }
            CloneContext cctx;
            // Everything below changes this clone and not the template, from which other instances
            // are made.
            go = &Cloner::CloneDetached(*tmpl, cctx);
            path = Join(parentPath, NameOf(node, tmpl->name));
            // Must come before the first step that can fail on bad data, or the new object would
            // leak.
            Own(go, parentPath);
            ApplyProperties(*go, node, path, true);
            ReadComponents(*go, node, path);
            BuildChildren(*go, node, path);
            // Overrides come last, so their paths and component picks also reach the components
            // and children that this node has just added.
            auto ov = node.find("overrides");
            if (ov != node.end()) ApplyOverrides(*go, *ov, path);
        } else {
            auto nameIt = node.find("name");
            std::string name = "GameObject";
            if (nameIt != node.end()) {
                if (!nameIt->is_string()) Fail(parentPath, "\"name\" must be a string");
                name = nameIt->get<std::string>();
            }
            go = &Cloner::NewDetached(name);
            path = Join(parentPath, name);
            Own(go, parentPath);
            ApplyProperties(*go, node, path, false);
            ReadComponents(*go, node, path);
            BuildChildren(*go, node, path);
        }
        return *go;
    }

    // A detached object under construction belongs to this builder until it has a parent;
    // on failure every object still without one goes, with its subtree.
    void Own(GameObject* go, const std::string&) { orphans_.push_back(go); }
    // Called once the child has its parent. Deleting the parent then covers the child, and leaving
    // it listed would delete it twice on failure.
    void Adopted(GameObject* go) { orphans_.erase(std::remove(orphans_.begin(), orphans_.end(), go), orphans_.end()); }

    // Needed for an instance's path before its properties are read. A name that is not a string
    // gives the fallback here and is reported by ApplyProperties.
    static std::string NameOf(const Json& node, const std::string& fallback) {
        auto it = node.find("name");
        if (it != node.end() && it->is_string()) return it->get<std::string>();
        return fallback;
    }

    // Keys that are absent change nothing, so an instance keeps the template's values for them.
    void ApplyProperties(GameObject& go, const Json& node, const std::string& path, bool instance) {
        ctx_.objectPath = path;
        ctx_.component.clear();
        for (auto& [key, value] : node.items()) {
            // Set before the value is read, so that a codec's error names this key.
            ctx_.field = key;
            if (key == "name") {
                Codec<std::string>::Read(go.name, value, ctx_);
            } else if (key == "tag") {
                std::string tag;
                Codec<std::string>::Read(tag, value, ctx_);
                if (!Assets::IsTag(tag)) ctx_.Fail("unknown tag '" + tag + "' (tags are listed in project.json)");
                go.tag = tag;
            } else if (key == "layer") {
                if (value.is_string()) {
                    int l = Assets::LayerIndex(value.get<std::string>());
                    if (l < 0) ctx_.Fail("unknown layer '" + value.get<std::string>() + "' (layers are listed in project.json)");
                    go.layer = l;
                } else {
                    // Numbers skip the project's layer names and are checked by range alone: 31 is
                    // accepted, 32 fails.
                    int l = 0;
                    Codec<int>::Read(l, value, ctx_);
                    if (l < 0 || l >= 32) ctx_.Fail("layer number out of range 0..31");
                    go.layer = l;
                }
            } else if (key == "active") {
                bool a = true;
                Codec<bool>::Read(a, value, ctx_);
                go.SetActive(a);
            } else if (key == "position") {
                Vector3 p;
                Codec<Vector3>::Read(p, value, ctx_);
                go.transform().SetLocalPosition(p);
            } else if (key == "rotation") {
                Quaternion q;
                Codec<Quaternion>::Read(q, value, ctx_);
                go.transform().SetLocalRotation(q);
            } else if (key == "scale") {
                Vector3 s;
                Codec<Vector3>::Read(s, value, ctx_);
                go.transform().SetLocalScale(s);
            } else if (key == "components" || key == "children") {
                // read separately
            } else if (instance && (key == "prefab" || key == "overrides")) {
                // read separately
            } else {
                // Misspelt keys end here. So does "overrides" on a node without "prefab", because
                // instance is false for it.
                ctx_.Fail("unknown key");
            }
        }
        ctx_.field.clear();
    }

    // Only adds components. On an instance the list extends what the template has; changing an
    // existing component takes an override.
    void ReadComponents(GameObject& go, const Json& node, const std::string& path) {
        auto it = node.find("components");
        if (it == node.end()) return;
        ctx_.objectPath = path;
        ctx_.component.clear();
        ctx_.field = "components";
        if (!it->is_array()) ctx_.Fail("expected a list of components");
        for (size_t i = 0; i < it->size(); ++i) {
            const Json& cj = (*it)[i];
            ctx_.objectPath = path;
            ctx_.component.clear();
            // Until the type is known the position identifies the entry: a bad second one is
            // reported as components[1].
            ctx_.field = "components[" + std::to_string(i) + "]";
            if (!cj.is_object()) ctx_.Fail("a component is an object with a \"type\"");
            auto type = cj.find("type");
            if (type == cj.end() || !type->is_string()) ctx_.Fail("a component needs \"type\": \"TypeName\"");
            const TypeInfo* info = Registry::Find(type->get<std::string>());
            if (!info || !info->isComponent) ctx_.Fail("unknown component type '" + type->get<std::string>() + "'");
            Component& c = go.AddComponent(Registry::Create(*info));
            ReadFields(c, *info, cj, path, true);
        }
        ctx_.field.clear();
    }

    // Serves both notations. In a component list the entry holds its own "type" key, which is
    // skipped; in an override the type is the key outside, so "type" among the fields is looked up
    // like any other field. Fields not mentioned keep their values.
    void ReadFields(Component& c, const TypeInfo& info, const Json& fields, const std::string& path, bool skipType) {
        ctx_.objectPath = path;
        ctx_.component = info.name;
        void* self = info.self(&c);
        for (auto& [key, value] : fields.items()) {
            ctx_.field = key;
            if (skipType && key == "type") continue;
            // Taken before the field lookup, so it works for every component type without being
            // registered as a field.
            if (key == "enabled") {
                bool on = true;
                Codec<bool>::Read(on, value, ctx_);
                c.SetEnabled(on);
                continue;
            }
            const FieldBase* f = info.FindField(key);
            if (!f) ctx_.Fail("unknown field");
            f->Read(self, value, ctx_);
        }
        ctx_.component.clear();
        ctx_.field.clear();
    }

    // Looks only at "children", which lets ApplyOverrides pass its changes object as the node. The
    // path is that of the parent object.
    void BuildChildren(GameObject& go, const Json& node, const std::string& path) {
        auto it = node.find("children");
        if (it == node.end()) return;
        if (!it->is_array()) {
            ctx_.objectPath = path;
            ctx_.field = "children";
            ctx_.Fail("expected a list of objects");
        }
        for (size_t i = 0; i < it->size(); ++i) {
            GameObject& child = BuildNode((*it)[i], path, nullptr);
            child.transform().SetParent(&go.transform(), false);
            Adopted(&child);
        }
    }

    // A path that finds nothing is an error, so renaming an object inside a template breaks the
    // files that override it by the old name.
    void ApplyOverrides(GameObject& instance, const Json& overrides, const std::string& path) {
        ctx_.objectPath = path;
        ctx_.component.clear();
        ctx_.field = "overrides";
        if (!overrides.is_object()) ctx_.Fail("expected an object of path: changes");
        for (auto& [target, changes] : overrides.items()) {
            Transform* t = target.empty() ? &instance.transform() : instance.transform().Find(target);
            std::string tpath = target.empty() ? path : path + "/" + target;
            if (!t) {
                ctx_.objectPath = path;
                ctx_.field = "overrides";
                ctx_.Fail("no object '" + target + "' in the prefab instance");
            }
            if (!changes.is_object()) {
                ctx_.objectPath = tpath;
                ctx_.Fail("an override is an object");
            }
            GameObject& go = t->gameObject();
            for (auto& [key, value] : changes.items()) {
                // Set again for each key, because the reads for the previous key have changed or
                // cleared the context.
                ctx_.objectPath = tpath;
                ctx_.component.clear();
                ctx_.field = key;
                if (key == "components") {
                    if (!value.is_object()) ctx_.Fail("expected an object of component type: fields");
                    for (auto& [typeKey, fields] : value.items()) OverrideComponent(go, typeKey, fields, tpath);
                } else if (key == "children") {
                    // New objects under this one, after the template's own children.
                    BuildChildren(go, changes, tpath);
                } else if (key == "prefab" || key == "overrides") {
                    ctx_.Fail("not allowed in an override");
                } else {
                    // ApplyProperties walks a whole node, so the single key is wrapped in an
                    // object of its own and gets the same checks as in a node.
                    Json one = Json::object();
                    one[key] = value;
                    ApplyProperties(go, one, tpath, false);
                }
            }
        }
    }

    // "HPController#1" splits into the type name and index 1. The first HPController met has seen
    // at 0 and is passed over, the second has it at 1 and is changed. Without "#" the index is 0,
    // the first of the type.
    void OverrideComponent(GameObject& go, const std::string& typeKey, const Json& fields, const std::string& path) {
        std::string typeName = typeKey;
        int index = 0;
        size_t hash = typeKey.find('#');
        if (hash != std::string::npos) {
            typeName = typeKey.substr(0, hash);
            try {
                index = std::stoi(typeKey.substr(hash + 1));
            } catch (...) {
                ctx_.Fail("bad component index in '" + typeKey + "'");
            }
        }
        int seen = 0;
        for (Component* c : go.components()) {
            const TypeInfo* t = c->Type();
            if (!t || t->name != typeName) continue;
            // Counts matches of the type name only, since other components have already been
            // skipped above.
            if (seen++ != index) continue;
            if (!fields.is_object()) ctx_.Fail("expected an object of fields");
            ReadFields(*c, *t, fields, path, false);
            return;
        }
        ctx_.Fail("the object has no component '" + typeKey + "'");
    }

    ReadContext ctx_;
    RefScope scope_;
    std::vector<std::function<void()>> fixups_;
    std::vector<std::shared_ptr<void>> keepAlive_;
    std::vector<GameObject*> built_;
    // Objects without a parent so far, finished roots included.
    std::vector<GameObject*> orphans_;
    int depth_ = 0;
    bool done_ = false;
};

}  // namespace

// The builder lives for this call only: on failure its destructor cleans up before the caller sees
// the exception, on success the caller takes over the roots. The file name is only passed on to
// the context; nothing is opened here.
std::vector<GameObject*> SceneLoader::BuildScene(const Json& doc, const std::string& file) {
    FileBuilder b(file, false);
    return b.BuildScene(doc);
}

GameObject& SceneLoader::BuildPrefab(const Json& doc, const std::string& file) {
    // The flag lands in scope_.prefab, which readers can see through ctx_.scope.
    FileBuilder b(file, true);
    return b.BuildPrefab(doc);
}

}  // namespace pb
