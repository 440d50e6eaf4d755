#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/TypeRegistry.h"

namespace rf {

class World;
class Object;

// Turns one scene file (and the templates it includes) into staged objects, in steps, so an
// asynchronous load can spread the work over frames. Every error names the file, the object
// path inside it, the component and the field.
class SceneBuilder {
public:
    SceneBuilder(World& world, std::string assetsDir, std::string file);
    ~SceneBuilder();
    SceneBuilder(const SceneBuilder&) = delete;
    SceneBuilder& operator=(const SceneBuilder&) = delete;

    bool parse();
    // Does up to `budget` units of work; true once finished (successfully or not).
    bool step(size_t budget);
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    float progress() const;
    // Hands over the built roots (the caller commits them); discard() frees them instead.
    std::vector<ObjectId> takeRoots();
    void discard();

    // Scene and template names become file names: refuse anything that could leave the folder.
    static bool safeName(std::string_view name);

private:
    struct Context;
    struct BuildItem;
    struct BindItem;
    class Resolver;

    void buildOne(const BuildItem& item);
    void bindOne(const BindItem& item);
    bool applyObjectKeys(Object& o, const Json& node, const Context& ctx, const std::string& path,
                         bool rootOverride);
    void addComponents(Object& o, const Json& node, Context& ctx, const std::string& path);
    const Json* loadTemplate(const std::string& name, const Context& from, const std::string& path);
    void setError(const Context& ctx, const std::string& objectPath, const std::string& message);

    World& world_;
    std::string assetsDir_;
    std::string file_;
    std::unique_ptr<Json> doc_;
    std::vector<std::unique_ptr<Json>> templates_;
    std::vector<std::string> templateNames_;
    std::deque<std::unique_ptr<Context>> contexts_;
    std::vector<BuildItem> buildStack_;
    std::vector<BindItem> binds_;
    std::vector<BindItem> overrides_;
    size_t bindCursor_ = 0;
    size_t overrideCursor_ = 0;
    size_t objectsBuilt_ = 0;
    size_t objectsKnown_ = 0;
    std::vector<ObjectId> roots_;
    std::vector<ObjectId> allRoots_;  // every staged root, kept for discard()
    std::string error_;
    bool finished_ = false;
};

}  // namespace rf
