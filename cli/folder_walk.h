// -R: folder inputs walked for their JPEG files, each with the folder it sits in below the
// input's parent, so that the tree can be mirrored under an output folder.
#pragma once

#include <string>
#include <vector>

struct WalkedInput {
    std::string strPath;       // the name to open
    std::string strSubfolder;  // its folder relative to the walked input's parent; "" for a file
    std::string strProblem;    // not empty: a folder that could not be read, and why
};

// Files stay as given; a folder (a link to one only when given as an input) is replaced by
// its .jpg/.jpeg files in name order, links inside it not followed, and never the folder
// strSkipFolder (the output folder, when it lies inside). A folder that cannot be read is
// an entry of its own with its problem; the rest of the tree is still walked.
std::vector<WalkedInput> WalkInputs(const std::vector<std::string>& inputs, const std::string& strSkipFolder = {});
