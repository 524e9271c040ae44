/*
 * Turns the table being edited and raw images into comparable channel sets, and writes chosen
 * differences back into the tables. currentSet copies the channel and test rows, option numbers
 * and model parameters from the session and tables into a compare::ChannelSet. imageSet decodes an
 * image with converter settings taken from the session by decodeSettings. takeDifferences works in
 * two passes. First it applies channel rows inside one undo scope and redraws the rows it touched;
 * then it applies test channels and options outside the undo history.
 */
#include "comparesets.h"

#include "channeledit.h"
#include "channelpresenter.h"
#include "config.h"
#include "document.h"
#include "ini.h"
#include "langtable.h"
#include "platform.h"
#include "programui.h"
#include "session.h"
#include "texts.h"

#include <QSet>

namespace progmain {

using radio::say;
using radio::Text;

namespace slot = config::slot;

namespace {

// Each count is clamped to the decoder's limits, so a negative session count becomes 0 and an
// oversized one becomes the limit rather than an out-of-range index.
conv::Settings decodeSettings(const Session& s) {
    conv::Settings st;
    st.freParaFir = s.freParaFir();
    st.chNumMax = std::clamp(s.chNum(), 0, image::kChannelCount);
    st.chItemMax = std::clamp(s.itemNum(), 0, conv::kMaxItem);
    st.testChNum = std::clamp(s.testChNum(), 0, image::kTestChannelCount);
    st.testItemNum = std::clamp(s.testItemNum(), 0, conv::kMaxItem);
    st.qtdqt = s.params().slot(slot::QtDqt);
    st.ctcDcsMax =
        int(config::bounded(s.params().number(slot::CtcDcsMax), 0, codetable::kConverterMax));
    return st;
}

} // namespace

compare::ChannelSet currentSet(const Session& s, const ChannelPresenter& channels,
                               const Document& document) {
    const ChannelTable& t = channels.table();
    const ChannelTable& tests = channels.testTable();
    const int items = std::clamp(s.itemNum(), 0, radio::Channel::kMaxItem);
    compare::ChannelSet set = compare::ChannelSet::empty(
        std::clamp(s.chNum(), 0, kTableChannels), items,
        s.testModeShown() ? std::clamp(s.testChNum(), 0, kTableChannels) : 0);
    // Rows are indexed from 1; an empty table channel keeps the row ChannelSet::empty gave it.
    for (int ch = 1; ch <= set.channelCount; ++ch) {
        if (t.channel(ch).isEmpty())
            continue;
        for (int k = 1; k <= items; ++k)
            set.channels[size_t(ch)][size_t(k)] = t.at(ch, k);
    }
    for (int ch = 1; ch <= set.testCount; ++ch) {
        if (tests.channel(ch).isEmpty())
            continue;
        // Only the first two items of a test channel are compared.
        set.tests[size_t(ch)][1] = tests.at(ch, 1);
        set.tests[size_t(ch)][2] = tests.at(ch, 2);
    }
    for (int n = 1; n <= image::kOptionDecoded; ++n)
        set.options[size_t(n)] = int(s.params().number(slot::OptCurrent + n));
    for (int k = 1; k <= image::kModelParamCount; ++k) {
        const QString v = s.params().slot(slot::ModelParamFirst + k - 1);
        // An empty model parameter slot counts as 0xFF.
        set.modelParams[size_t(k)] = v.isEmpty() ? 0xFF : int(ini::toLong(v));
    }
    // A shorter image is left out, so the set then has no memory bytes beyond what the tables
    // hold.
    if (document.image().size() >= image::kSize)
        set.image = document.image();
    return set;
}

radio::Result imageSet(const Session& s, const QByteArray& img, const QString& what,
                       compare::ChannelSet* out) {
    // The larger of the two sizes is required, so an image must be at least image::kSize bytes
    // even when the model declares fewer.
    const int need = std::max(image::kSize, s.imageSize());
    if (img.size() < need)
        return radio::Result::failure(
            say(Text::CompareImageTooShort, s.language()).arg(what).arg(img.size()).arg(need));
    const conv::Settings st = decodeSettings(s);
    const auto codes = codetable::CodeTable::load(platform::qtdqtPath(), st.qtdqt, st.ctcDcsMax);
    *out = compare::ChannelSet::fromImage(img, st, codes);
    // The test channels count only where the main program shows them.
    if (!s.testModeShown()) {
        out->testCount = 0;
        // Keeping one element leaves only the unused index 0, since test rows start at 1.
        out->tests.resize(1);
    }
    return {};
}

compare::Terms currentTerms(const Session& s) {
    QStringList tones = s.codeList().entries();
    return compare::Terms::fromModel(s.modelList(), s.params(), s.modelType(), tones, s.language(),
                                     platform::confPath());
}

bool takeable(const compare::Difference& d) {
    using compare::Item;
    using compare::Place;
    // Other bytes cannot be taken even when they lie in a channel, test channel or option.
    if (d.item == Item::OtherBytes)
        return false;
    return d.place == Place::Channel || d.place == Place::TestChannel || d.place == Place::Option;
}

int takeDifferences(const EditContext& c, const std::vector<compare::Difference>& list,
                    bool fromA) {
    using compare::Item;
    using compare::Place;
    Session& s = c.session;
    // A locked interface returns before anything changes.
    if (s.locked())
        return 0;
    ChannelTable& table = c.channels.table();
    ChannelTable& tests = c.channels.testTable();
    Document& doc = c.document;
    int taken = 0;
    QList<int> touched;
    {
        // The scope closes at the brace below, before refreshChannels, so every channel row taken
        // forms a single undo step.
        EditScope scope(&c.history, table, doc.modified(), {EditWhat::Take, 0, 0, 0});
        for (const compare::Difference& d : list) {
            if (!takeable(d) || d.place != Place::Channel)
                continue;
            const qint64 v = fromA ? d.a : d.b;
            if (d.item == Item::Used) {
                const radio::Channel& row = fromA ? d.rowA : d.rowB;
                for (int k = 1; k <= kTableItems; ++k)
                    table.set(d.number, k, k <= s.itemNum() ? row[size_t(k)] : Channel::kEmpty);
            } else {
                table.set(d.number, d.sub, qint32(v));
                // A transmit side taken away takes its encode tone with it; one taken in
                // brings the other side's encode tone (the encode itself is not listed
                // when one side had no transmit frequency).
                if (d.item == Item::Tx) {
                    if (v == Channel::kEmpty)
                        table.set(d.number, 4, Channel::kEmpty);
                    else if (table.at(d.number, 4) == Channel::kEmpty)
                        table.set(d.number, 4, table.at(d.number, 3));
                }
            }
            // Every row taken gets item 0 set to 1, whatever item differed.
            table.set(d.number, 0, 1);
            // Each row number is kept once, so a row hit by several differences is refreshed once.
            if (!touched.contains(d.number))
                touched << d.number;
            ++taken;
        }
        if (taken)
            doc.setModified(true);
    }
    refreshChannels(s, c.channels, touched);

    bool outside = false;
    for (const compare::Difference& d : list) {
        if (!takeable(d) || d.place == Place::Channel)
            continue;
        const qint64 v = fromA ? d.a : d.b;
        if (d.place == Place::TestChannel) {
            if (d.item == Item::Used) {
                const radio::Channel& row = fromA ? d.rowA : d.rowB;
                tests.set(d.number, 1, row[1]);
                // An empty receive side clears the transmit side too.
                tests.set(d.number, 2, row[1] == Channel::kEmpty ? Channel::kEmpty : row[2]);
            } else {
                // A receive difference goes to item 1, any other to item 2.
                tests.set(d.number, d.item == Item::Rx ? 1 : 2, qint32(v));
            }
            tests.set(d.number, 0, 1);
        } else if (d.place == Place::Option) {
            const int slotNo = slot::OptCurrent + d.number;
            s.setParam(slotNo, QString::number(v));
            // The option is saved under key freParaFir + slot; a failed save only warns, and the
            // session value stays changed and counted.
            if (!ini::write(platform::confPath(), QString::fromLatin1(config::kModel),
                            QString::number(s.freParaFir() + slotNo), QString::number(v)))
                c.ui.warn(s.text(lang::SaveFailed) + QLatin1Char('\n') + platform::confPath());
        }
        outside = true;
        ++taken;
    }
    if (outside) {
        doc.setModified(true);
        // Test and option changes are not in the undo scope, so the history is told the data
        // changed outside it.
        c.history.changedOutside();
    }
    return taken;
}

} // namespace progmain
