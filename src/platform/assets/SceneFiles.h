#pragma once
// The scenes of the assets folder, the engine's scene source: the scene "Name" is the file
// scenes/Name.json. A file's text goes through SceneDocuments (a file read again with the
// same text is not parsed again) and its objects are built by SceneLoader. A bad name, a
// file that cannot be read, text that is not JSON and bad scene data are logged as errors
// naming the scene.
#include "platform/core/SceneSource.h"

namespace pb {

class SceneFiles final : public SceneSource {
public:
    bool Exists(std::string_view name) override;
    bool Build(const std::string& name, std::vector<GameObject*>& roots) override;
    // The file is read on a thread of its own; Parse waits for it.
    std::unique_ptr<Read> StartRead(const std::string& name) override;
};

}  // namespace pb
