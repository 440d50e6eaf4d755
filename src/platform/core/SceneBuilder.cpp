/*
 * Builds a scene file's objects in the world as staged objects, a bounded amount per call, so a
 * load can stretch over many frames. parse() reads the file and fills a stack of JSON nodes, and
 * step() pops them to create objects and components, expanding template includes as it meets them.
 * Field values wait in two queues: components' own fields are written once the whole tree exists,
 * and the overrides made by includes go on top of them. The queues hold raw pointers into the
 * parsed documents and contexts, which the builder keeps until it is destroyed. The first error
 * stops the work, and step() then reports finished, so callers must look at failed() before taking
 * the roots. Roots that were not taken are discarded with the builder.
 */
#include "platform/core/SceneBuilder.h"

#include <algorithm>

#include "platform/core/JsonReader.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"

namespace rf {

// One inclusion of a file rather than one file: a template included twice gets two contexts,
// because each copy has its own root for paths to start from.
struct SceneBuilder::Context {
    std::string file;          // shown in errors
    std::string templateName;  // empty for the scene file itself
    // Stays empty until buildOne creates the root. Binding starts after the build stack is empty,
    // so paths are not resolved against it too early.
    ObjectId root;             // a template's root object
    // The file that included this one, null for the scene. Following it gives the include chain
    // used for error text, the self-inclusion test and the nesting limit.
    const Context* parent = nullptr;
    std::string includedAt;  // object path of the include, for errors
};

// One pending object. `node` points into the scene document or a loaded template, so those
// documents must outlive the stack.
struct SceneBuilder::BuildItem {
    const Json* node = nullptr;
    // Empty for an object at the top of the scene, which then becomes a root.
    ObjectId parent;
    Context* ctx = nullptr;
    const Json* include = nullptr;  // the include entry when `node` is a template's root
    // The file in which the include entry is written. Its overrides are resolved and reported
    // against that file, not against the template.
    const Context* includeCtx = nullptr;
};

// One pending write, in one of three shapes that bindOne tells apart by testing `component` first
// and then `fields`.
struct SceneBuilder::BindItem {
    ComponentId component;         // a component's own fields
    ObjectId overrideRoot;         // or an override inside a template instance
    std::string overrideKey;       // "Child/Path:Type", or the path of an object to deactivate
    const Json* fields = nullptr;  // null: deactivate the object at overrideKey
    // The file the values were written in, which decides where their reference paths start. For an
    // override that is the including file.
    const Context* ctx = nullptr;
};

// Resolves reference paths within one file: a scene's paths start at its roots, a template's
// at its own root ("" or "." is the root itself).
class SceneBuilder::Resolver : public RefResolver {
public:
    Resolver(const SceneBuilder& b, const Context& ctx) : b_(b), ctx_(ctx) {}

    // In a scene the first path segment picks a root by name and the remainder is searched below
    // it: "Level/Door/Handle" looks for a root "Level", then "Door/Handle" inside it. In a
    // template the whole path is searched from the instance's own root, so two copies of a
    // template do not see each other's objects.
    Object* object(std::string_view path) const {
        World& w = b_.world_;
        while (path.starts_with("./")) path.remove_prefix(2);
        // A template path never falls back to the scene's roots: if the instance's root is gone,
        // the lookup fails.
        if (!ctx_.templateName.empty()) {
            Object* root = w.get(ctx_.root);
            if (!root) return nullptr;
            if (path.empty() || path == ".") return root;
            return root->find(path);
        }
        size_t slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        std::string_view rest =
            slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Root names may repeat. A root with the right name but without the rest of the path does
        // not end the search; the next one of that name gets its turn.
        for (ObjectId id : b_.roots_) {
            Object* o = w.get(id);
            if (o && o->name() == first) {
                if (Object* found = o->find(rest)) return found;
            }
        }
        return nullptr;
    }

    bool objectFromPath(std::string_view path, ObjectId* out, std::string* error) const override {
        Object* o = object(path);
        if (!o) {
            if (error) *error = "no object at path \"" + std::string(path) + "\"";
            return false;
        }
        *out = o->id();
        return true;
    }

    bool componentFromPath(std::string_view path, const TypeInfo& type, ComponentId* out,
                           std::string* error) const override {
        return resolveComponentPath(
            b_.world_.registry(), path, type, [this](std::string_view p) { return object(p); }, out,
            error);
    }

    // This resolver is only handed to readField, which turns paths into handles, so the opposite
    // direction has no answer here and gives an empty string.
    std::string objectPath(ObjectId) const override { return {}; }
    std::string componentPath(ComponentId) const override { return {}; }

private:
    const SceneBuilder& b_;
    const Context& ctx_;
};

namespace {

bool isOneOf(const std::string& key, std::initializer_list<const char*> keys) {
    for (const char* k : keys) {
        if (key == k) return true;
    }
    return false;
}

}  // namespace

SceneBuilder::SceneBuilder(World& world, std::string assetsDir, std::string file)
    : world_(world), assetsDir_(std::move(assetsDir)), file_(std::move(file)) {}

// A builder dropped halfway through a load therefore takes its staged objects with it.
SceneBuilder::~SceneBuilder() {
    discard();  // nothing left once the roots were taken
}

// Refusing a leading dot rules out "." and ".." as well as names like ".hidden"; refusing both
// slashes keeps the name to a single path component. The length limit counts bytes, not
// characters.
bool SceneBuilder::safeName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    for (char c : name) {
        // Without the cast, bytes of 0x80 and above would be negative where char is signed, and
        // UTF-8 names would be refused as control characters.
        if (c == '/' || c == '\\' || c == '\0' || static_cast<unsigned char>(c) < 0x20)
            return false;
    }
    return true;
}

// Call it once, before step(). On failure error_ is set, so a later step() does no work and
// returns true.
bool SceneBuilder::parse() {
    doc_ = std::make_unique<Json>();
    if (JsonReadResult read = readJsonFile(file_, doc_.get()); !read.ok()) {
        error_ = read.message;
        return false;
    }
    auto ctx = std::make_unique<Context>();
    ctx->file = file_;
    // Taken before the move below. The context sits behind a unique_ptr, so the address stays good
    // as contexts_ grows.
    Context* raw = ctx.get();
    contexts_.push_back(std::move(ctx));
    if (!doc_->is_object() || !doc_->contains("objects") || !(*doc_)["objects"].is_array()) {
        error_ = file_ + ": a scene is an object with an \"objects\" array";
        return false;
    }
    for (auto it = doc_->begin(); it != doc_->end(); ++it) {
        if (!isOneOf(it.key(), {"objects", "name", "comment"})) {
            error_ = file_ + ": unknown key \"" + it.key() + "\" at the top level";
            return false;
        }
    }
    const Json& objects = (*doc_)["objects"];
    // The stack is popped from the back, so pushing in reverse builds the objects in file order.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        buildStack_.push_back({&*it, {}, raw});
    // A template include counts as one object here, matching the single root it turns into.
    // Children are added to the count as their parents are built.
    objectsKnown_ = objects.size();
    return true;
}

void SceneBuilder::setError(const Context& ctx, const std::string& objectPath,
                            const std::string& message) {
    // The first error wins, so a later failure cannot hide the cause.
    if (!error_.empty()) return;
    std::string where = ctx.file;
    for (const Context* c = &ctx; c && !c->templateName.empty(); c = c->parent) {
        if (c->parent)
            where += " (included at \"" + c->includedAt + "\" by " + c->parent->file + ")";
    }
    error_ = where + ": object \"" + objectPath + "\": " + message;
}

// Returns the parsed template, reading it on first use, or null with the error set. `from` is the
// including context and `path` serves only for error text. The result stays valid as more
// templates load, since templates_ holds pointers to the documents.
const Json* SceneBuilder::loadTemplate(const std::string& name, const Context& from,
                                       const std::string& path) {
    if (!safeName(name)) {
        setError(from, path, "bad template name \"" + name + "\"");
        return nullptr;
    }
    int nesting = 0;
    // The chain is checked before the cache, because a template that includes itself would already
    // be cached and would otherwise expand until the nesting limit.
    for (const Context* c = &from; c; c = c->parent) {
        if (c->templateName == name) {
            setError(from, path, "template \"" + name + "\" includes itself");
            return nullptr;
        }
        ++nesting;
    }
    // The count includes the scene itself. When the scene includes A and A includes B, loading B
    // counts A and the scene, giving 2, which is B's depth. The limit is thus the deepest level of
    // template allowed.
    if (nesting > SceneManager::kMaxTemplateNesting) {
        setError(
            from, path,
            "templates nested deeper than " + std::to_string(SceneManager::kMaxTemplateNesting));
        return nullptr;
    }
    // templates_ and templateNames_ run in parallel and are appended to together, after the
    // document has passed its checks, so a cached entry needs no second check.
    for (size_t i = 0; i < templateNames_.size(); ++i) {
        if (templateNames_[i] == name) return templates_[i].get();
    }
    auto doc = std::make_unique<Json>();
    std::string file = assetsDir_ + "/scenes/templates/" + name + ".json";
    if (JsonReadResult read = readJsonFile(file, doc.get()); !read.ok()) {
        setError(from, path, "template \"" + name + "\": " + read.message);
        return nullptr;
    }
    if (!doc->is_object() || !doc->contains("object") || !(*doc)["object"].is_object()) {
        setError(from, path, file + ": a template is an object with one \"object\"");
        return nullptr;
    }
    templates_.push_back(std::move(doc));
    templateNames_.push_back(name);
    return templates_.back().get();
}

// Applies the plain keys of an object entry, or with `rootOverride` those of an include entry to
// the template root it produced. Keys that buildOne or addComponents handle are let through
// untouched, and others are errors, so "components" on an include entry fails as unknown. Returns
// false once an error is set; keys already applied stay applied.
bool SceneBuilder::applyObjectKeys(Object& o, const Json& node, const Context& ctx,
                                   const std::string& path, bool rootOverride) {
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        std::string why;
        // Returns false so that callers can report and leave in one statement.
        auto bad = [&](const std::string& message) {
            setError(ctx, path, "\"" + key + "\": " + message);
            return false;
        };
        if (key == "name" || key == "tag") {
            std::string text;
            if (!readValue(world_.registry(), descOf<std::string>(), &text, v, &why))
                return bad(why);
            if (key == "name") {
                o.setName(std::move(text));
            } else {
                o.setTag(std::move(text));
            }
        } else if (key == "layer") {
            int32_t layer = 0;
            if (!readValue(world_.registry(), descOf<int32_t>(), &layer, v, &why)) return bad(why);
            if (layer < 0 || layer > 31) return bad("layers run from 0 to 31");
            o.setLayer(layer);
        } else if (key == "active") {
            if (!v.is_boolean()) return bad("expected true or false");
            o.setActive(v.get<bool>());
        } else if (key == "position") {
            Vec3 p;
            if (!readValue(world_.registry(), descOf<Vec3>(), &p, v, &why)) return bad(why);
            o.setLocalPosition(p);
        } else if (key == "rotation") {
            Quat q;
            if (!readValue(world_.registry(), descOf<Quat>(), &q, v, &why)) return bad(why);
            o.setLocalRotation(q);
        } else if (key == "scale") {
            Vec3 s;
            if (!readValue(world_.registry(), descOf<Vec3>(), &s, v, &why)) return bad(why);
            // Accepted and ignored.
            o.setLocalScale(s);
        } else if (key == "comment") {
        } else if (rootOverride ? isOneOf(key, {"template", "overrides", "inactive"})
                                : isOneOf(key, {"components", "children"})) {
        } else {
            return bad("unknown key");
        }
    }
    return true;
}

// Creates the components now but only queues their fields, since those may refer to objects that
// are not built yet. It returns nothing, so the caller has to check failed().
void SceneBuilder::addComponents(Object& o, const Json& node, Context& ctx,
                                 const std::string& path) {
    auto it = node.find("components");
    if (it == node.end()) return;
    if (!it->is_array()) {
        setError(ctx, path, "\"components\": expected an array");
        return;
    }
    for (const Json& c : *it) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            setError(ctx, path, "a component needs a \"type\" string");
            return;
        }
        std::string typeName = c["type"].get<std::string>();
        // The registry also knows types that are not components, so finding the name is not
        // enough.
        const TypeInfo* type = world_.registry().find(typeName);
        if (!type || !type->isComponent) {
            setError(ctx, path, "unknown component type \"" + typeName + "\"");
            return;
        }
        // Checked before the component is created, so a misspelt key does not pass silently as a
        // default value.
        for (auto k = c.begin(); k != c.end(); ++k) {
            if (!isOneOf(k.key(), {"type", "enabled", "fields", "comment"})) {
                setError(ctx, path,
                         "component \"" + typeName + "\": unknown key \"" + k.key() + "\"");
                return;
            }
        }
        Component* comp = world_.addComponent(o, *type);
        if (auto e = c.find("enabled"); e != c.end()) {
            if (!e->is_boolean()) {
                setError(ctx, path,
                         "component \"" + typeName + "\": \"enabled\": expected true or false");
                return;
            }
            comp->setEnabled(e->get<bool>());
        }
        if (auto f = c.find("fields"); f != c.end()) {
            if (!f->is_object()) {
                setError(ctx, path,
                         "component \"" + typeName + "\": \"fields\": expected an object");
                return;
            }
            binds_.push_back({comp->id(), {}, {}, &*f, &ctx});
        }
    }
}

// Handles one stack entry. An include creates no object: it pushes the template's root to be built
// next, so it costs one unit of budget for itself and one for that root. Any other entry creates
// an object and pushes its children.
void SceneBuilder::buildOne(const BuildItem& item) {
    const Json& node = *item.node;
    Object* parent = world_.get(item.parent);
    std::string parentPath = parent ? parent->path() : std::string();
    if (!node.is_object()) {
        setError(*item.ctx, parentPath, "an object entry must be a JSON object");
        return;
    }
    if (auto t = node.find("template"); t != node.end()) {
        if (!t->is_string()) {
            setError(*item.ctx, parentPath, "\"template\": expected a template name");
            return;
        }
        std::string name = t->get<std::string>();
        // The object does not exist yet, so errors use the parent's path with the template's name
        // in place of the object's.
        const Json* doc =
            loadTemplate(name, *item.ctx, parentPath.empty() ? name : parentPath + "/" + name);
        if (!doc) return;
        auto ctx = std::make_unique<Context>();
        ctx->file = assetsDir_ + "/scenes/templates/" + name + ".json";
        ctx->templateName = name;
        ctx->parent = item.ctx;
        ctx->includedAt = parentPath.empty() ? "(root)" : parentPath;
        Context* raw = ctx.get();
        contexts_.push_back(std::move(ctx));
        // Keeps the include's parent, so the template root takes the include's place in the tree,
        // and carries the include entry along for its overrides.
        buildStack_.push_back({&(*doc)["object"], item.parent, raw, &node, item.ctx});
        return;
    }
    // Objects that come from templates count too, so a small scene file that includes large
    // templates is held to the same limit.
    if (objectsBuilt_ >= SceneManager::kMaxObjects) {
        setError(*item.ctx, parentPath,
                 "more than " + std::to_string(SceneManager::kMaxObjects) + " objects");
        return;
    }
    std::string name = "Object";
    // A name that is not a string is passed over here; applyObjectKeys reads the key again through
    // readValue and reports what is wrong with it.
    if (auto n = node.find("name"); n != node.end() && n->is_string()) name = n->get<std::string>();
    Object& o = world_.createStaged(name, parent);
    ++objectsBuilt_;
    if (!parent) {
        roots_.push_back(o.id());
        allRoots_.push_back(o.id());
    }
    // Must happen before the binds run, as the template's reference paths start from this object.
    if (!item.ctx->templateName.empty() && item.include) item.ctx->root = o.id();
    std::string path = o.path();
    if (!applyObjectKeys(o, node, *item.ctx, path, false)) return;
    if (item.include) {
        // Runs after the template's own keys, so the include's name, position and the rest win.
        if (!applyObjectKeys(o, *item.include, *item.includeCtx, path, true)) return;
        // The include may have renamed the object, and later errors should show the new path.
        path = o.path();
        if (auto ov = item.include->find("overrides"); ov != item.include->end()) {
            if (!ov->is_object()) {
                setError(*item.includeCtx, path, "\"overrides\": expected an object");
                return;
            }
            // Queued with the including context, so references inside an override are resolved in
            // the file that wrote it.
            for (auto it = ov->begin(); it != ov->end(); ++it)
                overrides_.push_back({{}, o.id(), it.key(), &it.value(), item.includeCtx});
        }
        // Parts of the template this copy leaves switched off (a level's people in a backdrop).
        if (auto off = item.include->find("inactive"); off != item.include->end()) {
            if (!off->is_array()) {
                setError(*item.includeCtx, path, "\"inactive\": expected an array of paths");
                return;
            }
            for (const Json& p : *off) {
                if (!p.is_string() || p.get_ref<const std::string&>().empty()) {
                    setError(*item.includeCtx, path,
                             "\"inactive\": expected paths of objects in the template");
                    return;
                }
                // Null fields mark this entry as a deactivation rather than a field override.
                overrides_.push_back({{}, o.id(), p.get<std::string>(), nullptr, item.includeCtx});
            }
        }
    }
    addComponents(o, node, *item.ctx, path);
    // Stops before the children are queued if a component was bad.
    if (failed()) return;
    if (auto ch = node.find("children"); ch != node.end()) {
        if (!ch->is_array()) {
            setError(*item.ctx, path, "\"children\": expected an array");
            return;
        }
        // Reversed for the same reason as in parse(). With children A and B, A is popped first and
        // its whole subtree is built before B. The children share this context but have no include
        // entry, as they are not template roots.
        for (auto it = ch->rbegin(); it != ch->rend(); ++it)
            buildStack_.push_back({&*it, o.id(), item.ctx});
        objectsKnown_ += ch->size();
    }
}

// Finds the component for a queued item, then writes its fields. It adds nothing to the queues, so
// step() can pass it a reference into them.
void SceneBuilder::bindOne(const BindItem& item) {
    Component* c = nullptr;
    std::string objectPath;
    if (!item.component.empty()) {
        c = world_.get(item.component);
        objectPath = c ? c->object().path() : "?";
    } else if (!item.fields) {
        Object* root = world_.get(item.overrideRoot);
        Object* target = root ? root->find(item.overrideKey) : nullptr;
        if (!target) {
            setError(*item.ctx, root ? root->path() : "?",
                     "\"inactive\": no object \"" + item.overrideKey + "\" in the template");
            return;
        }
        target->setActive(false);
        return;
    } else {
        Object* root = world_.get(item.overrideRoot);
        objectPath = root ? root->path() : "?";
        // Splits at the last colon, so an object name may contain one: "A:B/C:Light" gives object
        // "A:B/C" and type "Light". A key without a colon, such as "Light", means that component
        // on the template root itself.
        size_t colon = item.overrideKey.rfind(':');
        std::string objPart =
            colon == std::string::npos ? std::string() : item.overrideKey.substr(0, colon);
        std::string typeName =
            colon == std::string::npos ? item.overrideKey : item.overrideKey.substr(colon + 1);
        Object* target = root && (objPart.empty() || objPart == ".")
                             ? root
                             : (root ? root->find(objPart) : nullptr);
        if (!target) {
            setError(*item.ctx, objectPath,
                     "override \"" + item.overrideKey + "\": no object \"" + objPart +
                         "\" in the template");
            return;
        }
        const TypeInfo* type = world_.registry().find(typeName);
        c = type ? target->get(*type) : nullptr;
        if (!c) {
            setError(
                *item.ctx, target->path(),
                "override \"" + item.overrideKey + "\": no component \"" + typeName + "\" there");
            return;
        }
        objectPath = target->path();
    }
    // A queued component that no longer exists is skipped without an error.
    if (!c) return;
    if (!item.fields->is_object()) {
        setError(*item.ctx, objectPath,
                 "component \"" + c->type().name + "\": fields must be an object");
        return;
    }
    Resolver resolver(*this, *item.ctx);
    for (auto it = item.fields->begin(); it != item.fields->end(); ++it) {
        const TypeInfo* owner = nullptr;
        const FieldInfo* field = c->type().findField(it.key(), &owner);
        std::string where = "component \"" + c->type().name + "\": field \"" + it.key() + "\": ";
        if (!field) {
            setError(*item.ctx, objectPath, where + "no such field");
            return;
        }
        // Fields without this flag hold runtime state, so a scene naming one is refused instead of
        // having the value ignored.
        if (!(field->flags & kFieldScene)) {
            setError(*item.ctx, objectPath, where + "runtime state cannot be set from a scene");
            return;
        }
        std::string why;
        // The field may be declared in a base type, so the component is first converted to the
        // type that declares it; the field's address is taken from there.
        void* address = field->address(owner->fromComponent(c));
        if (!readField(world_.registry(), *field, address, it.value(), &why, &resolver)) {
            setError(*item.ctx, objectPath, where + why);
            return;
        }
    }
}

// Runs the three phases strictly in order, and budget left by one carries into the next: with 2
// plain objects, 1 bind and 1 override, a budget of 3 builds both objects and binds, leaving the
// override for the next call. Binding waits for the whole tree, so a field can refer to an object
// that comes later in the file.
bool SceneBuilder::step(size_t budget) {
    if (finished_) return true;
    while (budget > 0 && !failed() && !buildStack_.empty()) {
        // Copied, because buildOne pushes onto the same vector and could move the entry while it
        // is in use.
        BuildItem item = buildStack_.back();
        buildStack_.pop_back();
        buildOne(item);
        --budget;
    }
    while (budget > 0 && !failed() && buildStack_.empty() && bindCursor_ < binds_.size()) {
        bindOne(binds_[bindCursor_++]);
        --budget;
    }
    // A scene's overrides beat a template's own: apply the innermost first.
    while (budget > 0 && !failed() && buildStack_.empty() && bindCursor_ == binds_.size() &&
           overrideCursor_ < overrides_.size()) {
        // Outer includes are recorded before the ones nested in them, so the queue is walked from
        // its end. With three entries the order is 2, 1, 0, and the outermost value is written
        // last.
        bindOne(overrides_[overrides_.size() - 1 - overrideCursor_++]);
        --budget;
    }
    // Checked even when the budget is zero or just ran out, so a scene with nothing left to do
    // needs no extra call.
    finished_ = failed() || (buildStack_.empty() && bindCursor_ == binds_.size() &&
                             overrideCursor_ == overrides_.size());
    return finished_;
}

// An estimate that can go backwards, as the total grows when children are found: 3 of 4 objects
// done gives 0.75, but if the fourth brings 12 children it becomes 4 of 16, or 0.25.
float SceneBuilder::progress() const {
    size_t total = objectsKnown_ + binds_.size() + overrides_.size();
    size_t done = objectsBuilt_ + bindCursor_ + overrideCursor_;
    // Nothing known yet, or an empty scene; this also avoids dividing zero by zero.
    if (total == 0) return finished_ ? 1.0f : 0.0f;
    return std::min(1.0f, static_cast<float>(done) / static_cast<float>(total));
}

// From here the caller owns the objects. Clearing allRoots_ keeps the destructor from discarding
// them. Take them only after step() has finished, because scene reference paths are looked up
// through roots_.
std::vector<ObjectId> SceneBuilder::takeRoots() {
    allRoots_.clear();
    return std::move(roots_);
}

// Both lists are emptied, so a second call, such as the destructor's, has no objects to discard.
void SceneBuilder::discard() {
    world_.discardStaged(allRoots_);
    allRoots_.clear();
    roots_.clear();
}

}  // namespace rf
