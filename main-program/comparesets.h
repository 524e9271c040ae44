#pragma once
// The main program's side of a comparison: the current table as a channel set, an image
// (a data file, a backup, the radio) decoded with the model now selected, the words of
// the interface, and taking differences from the other side into the current table.

#include "compare.h"
#include "editcontext.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace progmain {

// The channel table, test channel table, option values and model parameters being
// edited, with the document's image for the memory no table shows.
compare::ChannelSet currentSet(const Session& s, const ChannelPresenter& channels,
                               const Document& document);
// `image` decoded as the image-to-table converter would for the selected model. An image
// shorter than the model's gives a failure naming `what`.
radio::Result imageSet(const Session& s, const QByteArray& image, const QString& what,
                       compare::ChannelSet* out);
// The words of the selected model in the interface language.
compare::Terms currentTerms(const Session& s);

// Whether a difference can be taken into the current table: channels, test channels and
// options can; model, range and memory only come with a whole data file.
bool takeable(const compare::Difference& d);
// Takes the side `from` of each takeable difference into the current table: the channel
// rows as one undo step, test channels and option values as changes the undo history
// does not hold. Returns the number of differences taken; nothing while the channel
// interface is locked.
int takeDifferences(const EditContext& c, const std::vector<compare::Difference>& list, bool fromA);

} // namespace progmain
