/*
 * Reads and writes menu resources as a depth-first run of items, where a flag on the last item,
 * not a count, ends each list. Reading recurses through ReadItem and gives up at MaxDepth. Writing
 * checks the depth of the tree first, then sets the Popup and End bits from the children and their
 * order as the items go out. Those bits are corrected in place, so writing changes the items it is
 * given.
 */
#include "menuresource.h"

#include "errors.h"
#include "stream.h"

namespace {

[[noreturn]] void ThrowTooDeep()
{
    throw qxl::FormatError(qxl::ExceptionText("Menu popups are nested too deeply"));
}

// depth counts the popups around the item.
void ReadItem(Win16::RcMenuItem& item, qxl::Stream* stream, int depth)
{
    item.flags = stream->read16();
    if (item.flags & Win16::RcMenuItem::Popup) {
        // With a limit of 16, popups at depths 0 to 15 are read and one at depth 16 is refused
        // before its text is taken from the stream.
        if (depth >= Win16::MenuResource::MaxDepth)
            ThrowTooDeep();
        item.text = stream->readZString();
        do {
            // Appended before it is read, so that the loop condition can test its flags; a popup
            // always reads at least one child.
            item.children.emplace_back();
            ReadItem(item.children.back(), stream, depth + 1);
        } while (!(item.children.back().flags & Win16::RcMenuItem::End));
    } else {
        item.id = stream->read16();
        item.text = stream->readZString();
    }
}

// The end bits of a list follow from its order, so editing code never
// has to keep them right.
void MarkLast(std::vector<Win16::RcMenuItem>& items)
{
    // Cleared on every item first: one that used to be last may have moved up, and its old bit
    // would end the list early for the reader.
    for (Win16::RcMenuItem& item : items)
        item.flags &= uint16_t(~Win16::RcMenuItem::End);
    if (!items.empty())
        items.back().flags |= Win16::RcMenuItem::End;
}

void CheckDepth(const Win16::RcMenuItem& item, int depth)
{
    if (item.children.empty())
        return;
    if (depth >= Win16::MenuResource::MaxDepth)
        ThrowTooDeep();
    for (const Win16::RcMenuItem& child : item.children)
        CheckDepth(child, depth + 1);
}

void WriteItem(Win16::RcMenuItem& item, qxl::Stream* stream)
{
    // A popup that lost its children is written as a plain item with an id, which is the layout
    // ReadItem expects when the bit is clear.
    if (item.children.empty())
        item.flags &= uint16_t(~Win16::RcMenuItem::Popup);
    else
        item.flags |= Win16::RcMenuItem::Popup;
    stream->write16(item.flags);
    if (item.children.empty()) {
        stream->write16(item.id);
        stream->writeZString(item.text);
        return;
    }
    stream->writeZString(item.text);
    MarkLast(item.children);
    for (Win16::RcMenuItem& child : item.children)
        WriteItem(child, stream);
}

}

void Win16::RcMenuItem::read(qxl::Stream* stream)
{
    ReadItem(*this, stream, 0);
}

void Win16::RcMenuItem::write(qxl::Stream* stream)
{
    // Refused before anything is written, so that no resource is made
    // that the reader would reject.
    CheckDepth(*this, 0);
    // Only the End bits of the children are set here; the item's own goes out as it stands.
    WriteItem(*this, stream);
}

void Win16::MenuResource::read(qxl::Stream* stream)
{
    version = stream->read16();
    headerOffset = stream->read16();
    do {
        items.emplace_back();
        ReadItem(items.back(), stream, 0);
    } while (!(items.back().flags & RcMenuItem::End));
}

void Win16::MenuResource::write(qxl::Stream* stream)
{
    stream->write16(version);
    stream->write16(headerOffset);
    if (items.empty())
        throw qxl::RuntimeError(qxl::ExceptionText("MenuResource cannot be empty!"));
    for (const RcMenuItem& item : items)
        CheckDepth(item, 0);
    MarkLast(items);
    for (RcMenuItem& item : items)
        WriteItem(item, stream);
}
