// Each effect described once, in a file of its own: its button, its values (labels, ranges,
// defaults, stored keys) and kind list, how far its output rows reach into the source, what
// it writes, whether it draws random numbers, the kernel it keeps, its row function (and, for
// an effect that needs the whole picture, what it takes of it first) and its panel layout.
// The engine, the window's panel and buttons, the stored settings, the batch tool's parser,
// usage text, manual page and completion all read this table; nothing else switches on the
// effect. effects/effect_list.h lists them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "effects/adjust_hsv.h"
#include "effects/effect_type.h"
#include "effects/random_draw.h"

// Where a value sits in the effect panel: one of the three rows, or the kind list.
enum EffectSlot { SLOT_ROW1 = 0, SLOT_ROW2 = 1, SLOT_ROW3 = 2, SLOT_KIND = 3 };

struct EffectParam {
    EffectSlot nSlot;
    const char* pszLabel;      // the row's label in the panel; a kind has none
    const char* pszBatchName;  // as the batch tool's usage and messages name it
    int nMin;
    int nMax;
    int nDefault;
    const char* pszStoredKey = nullptr;  // the stored setting that keeps it; null: not kept
};

// An effect has at most one value per row and one kind, and no more than three in all.
inline constexpr size_t kMaxEffectParams = 3;

// What one pass reads besides the pictures, and what it leaves behind.
struct EffectPass {
    const int* pValues;           // the effect's values, in its table's order
    const double* pKernel;        // the effect's kernel as the run keeps it
    fx::RandomDraw draw;          // the run's generator
    const int* pRandomTable;      // kRandomTableSize entries
    fx::HsvPixel* pLastPixel;     // the last pixel a colour pass converted
};

// What a pass that needs the whole picture learns of it before making any row.
struct EffectPlan {
    int nLow[3] = {}, nHigh[3] = {};       // the extremes a stretch takes, per channel
    std::vector<long long> drawsBefore;  // draws taken before each memory row, and in all
};

// What a pass writes of the working picture; the rest stays black.
enum class EffectCoverage { Everything, Interior, Nothing };

struct EffectParams {
    EffectType nType;
    const char* pszBatchName;
    const char* pszButton;  // the effect's button in the window
    std::span<const EffectParam> params = {};  // in the batch tool's order
    std::span<const char* const> kinds = {};   // the kind list's items; empty without a list
    // Every output row depends only on source rows at most this far above and below it; -1
    // when the pass needs the whole picture (extremes, chance, position).
    int nRowReach = -1;
    EffectCoverage (*pCoverage)(const int* pValues, int nWidth, int nHeight) = nullptr;
    bool (*pDrawsRandom)(const int* pValues) = nullptr;  // null: never draws
    // The window's trackbar values reach the effect through SetParams (its rows by slot).
    bool bTakesSliders = false;
    // SetParams also keeps the values it takes in the window's stored settings.
    bool bSetParamsStores = false;
    // The 3 x 3 kernel the run keeps for the effect, as it starts; null for none.
    const double* pInitialKernel = nullptr;
    // Called by SetParams after taking the rows, for the kernel the pass derives from them.
    void (*pRetune)(const int* pValues, double* pKernel) = nullptr;
    // The pass reseeds the generator from the clock seed and refills the table first.
    bool bReseedsTable = false;
    void (*pRows)(const EffectPass& pass, const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight) = nullptr;
    // For a pass that needs the whole picture: a read-only look at it first (none when the
    // rows need nothing more than their position), after which memory rows [nFirst, nLast)
    // can be made alone into pDstRows, which holds row nFirst. pass.draw must then stand
    // where the whole pass's draws stand at row nFirst: plan.drawsBefore[nFirst] taken.
    void (*pPlan)(const EffectPass& pass, const uint8_t* pSrc, int nWidth, int nHeight, EffectPlan* pPlan) = nullptr;
    void (*pPlannedRows)(const EffectPass& pass, const EffectPlan& plan, const uint8_t* pSrc, uint8_t* pDstRows,
                         int nWidth, int nHeight, int nFirst, int nLast) = nullptr;
    int nKindListRows = 0;  // the kind list's height in items, clear of the rows shown beside it
};

// Whether a descriptor holds together: three values at most, one per slot, each default inside
// its range, a kind value exactly where there is a kind list, a row function.
constexpr bool EffectIsSound(const EffectParams& effect)
{
    if (effect.nType <= EFFECT_NONE || effect.nType >= EFFECT_TYPE_END || !effect.pCoverage || !effect.pRows ||
        !effect.pszBatchName || !effect.pszButton)
        return false;
    if (effect.params.size() > kMaxEffectParams || effect.kinds.empty() != (effect.nKindListRows == 0))
        return false;
    bool bSlots[4] = {};
    for (const EffectParam& param : effect.params) {
        if (param.nDefault < param.nMin || param.nDefault > param.nMax || bSlots[param.nSlot])
            return false;
        bSlots[param.nSlot] = true;
    }
    return bSlots[SLOT_KIND] != effect.kinds.empty();
}

// What most descriptors share: the 3 x 3 passes write the interior only, and a picture without
// one gets nothing; the others write everything. Static: a checked descriptor's address of an
// inline function, which may be weak, is no constant.
static inline EffectCoverage InteriorCoverage(const int*, int nWidth, int nHeight)
{
    return nWidth > 2 && nHeight > 2 ? EffectCoverage::Interior : EffectCoverage::Nothing;
}
static inline EffectCoverage WholeCoverage(const int*, int, int)
{
    return EffectCoverage::Everything;
}

// The descriptors in EffectType order, read as a sequence of entries.
class EffectTable {
public:
    class iterator {
    public:
        using value_type = EffectParams;
        using difference_type = std::ptrdiff_t;
        explicit iterator(const EffectParams* const* ppEntry) : m_ppEntry(ppEntry) {}
        const EffectParams& operator*() const { return **m_ppEntry; }
        const EffectParams* operator->() const { return *m_ppEntry; }
        iterator& operator++()
        {
            ++m_ppEntry;
            return *this;
        }
        bool operator==(const iterator&) const = default;

    private:
        const EffectParams* const* m_ppEntry;
    };
    explicit constexpr EffectTable(std::span<const EffectParams* const> entries) : m_entries(entries) {}
    iterator begin() const { return iterator(m_entries.data()); }
    iterator end() const { return iterator(m_entries.data() + m_entries.size()); }
    size_t size() const { return m_entries.size(); }
    const EffectParams& operator[](size_t nIndex) const { return *m_entries[nIndex]; }

private:
    std::span<const EffectParams* const> m_entries;
};

extern const EffectTable kEffectParams;

// The effect's entry, or null for a number that names no effect.
const EffectParams* FindEffectParams(int nType);
// The parameter shown in the panel's slot under the effect, or null.
const EffectParam* FindEffectParam(int nType, EffectSlot nSlot);
// The index in the effect's values of the value shown in the slot, or -1.
int EffectParamIndex(int nType, EffectSlot nSlot);
// Whether a pass of the effect with these values draws from the generator.
bool EffectDrawsRandom(int nType, const int* pValues);
// The default of the value stored under the key; 0 for a key no effect uses.
int EffectDefault(const char* pszStoredKey);
// As the batch tool's -e takes it: "sharp:50", "glass:1,60", "soft".
std::string FormatEffectSpec(int nType, const int* pValues);
