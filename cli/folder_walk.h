// -R: folder inputs walked for their JPEG files, each with the folder it sits in below the
// input's parent, so that the tree can be mirrored under an output folder.
#pragma once

#include <string>
#include <vector>

struct WalkedInput {
    std::string strPath;       // the name to open
    std::string strSubfolder;  // its folder relative to the walked input's parent; "" for a file
};

// Files stay as given; a folder (a link to one only when given as an input) is replaced by
// its .jpg/.jpeg files in name order, links inside it not followed. False with a reason
// for a folder that cannot be read.
bool WalkInputs(const std::vector<std::string>& inputs, std::vector<WalkedInput>* pFiles, std::string* pError);
