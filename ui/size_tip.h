// The quality box's tool tip: the size 保存 would write, beside the opened file's size.
#pragma once

#include <string>

class CImageEngine;

class CSizeTip {
public:
    explicit CSizeTip(CImageEngine& engine) : m_engine(engine) {}

    // The working picture encoded at nQuality into memory, and the file at strPath.
    std::string Text(int nQuality, const std::string& strPath) const;

private:
    CImageEngine& m_engine;
};
