/*
 * Parses a game script line by line into a list of nodes. GameScript::read fetches each line with
 * ReadLine and hands it to one LineParser, whose node list carries over from line to line. That
 * list doubles as a stack: an operator replaces the last two nodes by one that holds them, and
 * strings and identifiers may attach to the node at the end. NewScriptText supplies the starting
 * text of a new script in the same syntax.
 */
#include "gamescript.h"

#include "errors.h"
#include "filestream.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using namespace qx2;

struct Keyword {
    const char* name;
    int kind;
    bool takesString;
};

// Names must be in lower case, since FindKeyword lowers only the word from the script. The last
// column marks commands that take a following string as their argument.
const Keyword Keywords[] = {
    { "music", Q2GNode::KindMusic, true },
    { "map", Q2GNode::KindMap, true },
    { "goto", Q2GNode::KindGoto, false },
    { "do", Q2GNode::KindDo, false },
    { "end", Q2GNode::KindEnd, false },
    { "script", Q2GNode::KindScript, false },
    { "edit", Q2GNode::KindEdit, false },
    { "chain", Q2GNode::KindChain, true },
    { "chdir", Q2GNode::KindChdir, true },
    { "art", Q2GNode::KindArt, true },
    { "wav", Q2GNode::KindWav, true },
    { "main", Q2GNode::KindMain, false },
    { "game", Q2GNode::KindGame, true },
    { "dlc", Q2GNode::KindDlc, true },
};

// ASCII classes of the C locale; bytes from 0x80 up are in none of them.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsWordChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

const Keyword* FindKeyword(const char* word, size_t length)
{
    // Lengths are compared first, so a longer word such as "maps" does not match "map". Letter
    // case is ignored: "MAP" does match.
    for (const Keyword& keyword : Keywords) {
        if (strlen(keyword.name) != length)
            continue;
        size_t i = 0;
        while (i < length && LowerAscii(word[i]) == keyword.name[i])
            ++i;
        if (i == length)
            return &keyword;
    }
    return nullptr;
}

bool TakesString(int kind)
{
    for (const Keyword& keyword : Keywords)
        if (keyword.kind == kind)
            return keyword.takesString;
    return false;
}

[[noreturn]] void ThrowReadError()
{
    throw qxl::IOError(qxl::ExceptionText("Error reading from script file"));
}

// Reads one line with its line feed, if any, into line; false at the end of
// the file. Unlike strlen, the byte count stays right when the text holds
// zero bytes: fgets stops after the first line feed, and as the chunk is
// filled with a non-zero byte first, without one the last zero byte in it
// is the terminator that fgets wrote.
bool ReadLine(FILE* file, std::string& line, std::vector<char>& chunk)
{
    line.clear();
    size_t size = 128;
    for (;;) {
        if (chunk.size() < size)
            chunk.resize(size);
        memset(chunk.data(), 1, size);
        if (!fgets(chunk.data(), int(size), file)) {
            if (ferror(file))
                ThrowReadError();
            // Text from earlier chunks is still a line. A last line of exactly 127 bytes without a
            // line feed fills the first chunk, and only the next fgets finds the end.
            return !line.empty();
        }
        const char* data = chunk.data();
        if (const void* feed = memchr(data, '\n', size - 1)) {
            line.append(data, size_t(static_cast<const char*>(feed) - data) + 1);
            return true;
        }
        // Walks back to the terminator to get the count. If the file ends after "ab", the chunk
        // holds a, b, a zero and then ones, so count stops at 2.
        size_t count = size - 1;
        while (data[count] != '\0')
            --count;
        line.append(data, count);
        if (count < size - 1) {
            // fgets stopped before the chunk was full: the file has ended
            if (ferror(file))
                ThrowReadError();
            return true;
        }
        // Bigger steps for long lines; the chunk itself stays bounded.
        if (size < (size_t(1) << 20))
            size *= 2;
    }
}

// Turns one line at a time into nodes on the list it was given. Each read method gets a pointer
// into the line and returns the place just after its token, from which parse() goes on. The caller
// sets line before each parse(), as it is stamped on the new nodes.
class LineParser {
public:
    explicit LineParser(std::list<Q2GNodePtr>& nodes) : nodes(nodes) { }

    void parse(const char* text);

    int line = 0;

private:
    const char* readNumber(const char* p);
    const char* readLabel(const char* p);
    const char* readString(const char* p);
    const char* readWord(const char* p);
    bool applyOperator(const std::string& op);
    void placeString(std::string text);

    std::list<Q2GNodePtr>& nodes;
};

void LineParser::parse(const char* p)
{
    while (*p) {
        while (IsSpace(*p))
            ++p;
        // Trailing whitespace makes no node: an invisible blank must not
        // become an operand of an operator on a later line.
        if (!*p)
            break;
        const char c = *p;
        // Comments are tested before operators, or the first slash of "//" would be taken as the
        // operator "/".
        if ((c == '/' && p[1] == '/') || c == ';')
            break;
        if (IsDigit(c)) {
            p = readNumber(p);
        } else if (c == '#') {
            p = readLabel(p + 1);
        } else if (c == '"') {
            p = readString(p + 1);
        } else if (IsLetter(c) || c == '_') {
            p = readWord(p);
        } else {
            const std::string op = matchOperator(p);
            // Junk takes the rest of the line, so parsing stops there. On an empty list, "= 5" has
            // no operands and becomes a single JunkNode holding "= 5".
            if (op.empty() || !applyOperator(op)) {
                nodes.push_back(std::make_unique<JunkNode>(line, std::string(p)));
                break;
            }
            p += op.size();
        }
    }
}

const char* LineParser::readNumber(const char* p)
{
    // Decimal as strtoul reads it, saturating at the largest 64-bit value.
    uint64_t value = 0;
    bool overflow = false;
    for (; IsDigit(*p); ++p) {
        const unsigned digit = unsigned(*p - '0');
        // Tested before multiplying, so value cannot wrap: 1844674407370955161 can still take a
        // digit 5, but a 6 sets overflow. The remaining digits are still consumed.
        if (value > (UINT64_MAX - digit) / 10)
            overflow = true;
        else
            value = value * 10 + digit;
    }
    nodes.push_back(std::make_unique<NumberNode>(line, overflow ? UINT64_MAX : value));
    return p;
}

const char* LineParser::readLabel(const char* p)
{
    const char* end = p;
    while (IsWordChar(*end))
        ++end;
    nodes.push_back(std::make_unique<LabelNode>(line, std::string(p, end)));
    return end;
}

const char* LineParser::readString(const char* p)
{
    const char* end = strchr(p, '"');
    // There are no escapes: the next quote ends the string. Without one, the string runs to the
    // end of the line.
    if (!end) {
        placeString(std::string(p));
        return p + strlen(p);
    }
    placeString(std::string(p, end));
    return end + 1;
}

const char* LineParser::readWord(const char* p)
{
    const char* end = p;
    while (IsWordChar(*end))
        ++end;
    const size_t length = size_t(end - p);
    // Keywords win over identifiers in any letter case, so "Goto" never becomes an IdentifierNode.
    if (const Keyword* keyword = FindKeyword(p, length)) {
        if (keyword->kind == Q2GNode::KindScript)
            nodes.push_back(std::make_unique<ScriptNode>(line));
        else
            nodes.push_back(std::make_unique<CommandNode>(keyword->kind, line));
        return end;
    }
    auto word = std::make_unique<IdentifierNode>(line, std::string(p, length));
    // An identifier after a ScriptNode goes inside it. The ScriptNode stays last in the list, so
    // further identifiers and strings join it too, even from later lines, until another kind of
    // node is appended.
    if (!nodes.empty())
        if (auto* script = dynamic_cast<ScriptNode*>(nodes.back().get())) {
            script->nodes.push_back(std::move(word));
            return end;
        }
    nodes.push_back(std::move(word));
    return end;
}

bool LineParser::applyOperator(const std::string& op)
{
    // Checked before anything is popped, so a refused operator leaves the list untouched.
    if (nodes.size() < 2)
        return false;
    // The last node becomes the first operand: "0 flags =" passes flags as top and 0 as next, and
    // one OperatorNode takes their place.
    Q2GNodePtr top = std::move(nodes.back());
    nodes.pop_back();
    Q2GNodePtr next = std::move(nodes.back());
    nodes.pop_back();
    nodes.push_back(std::make_unique<OperatorNode>(line, op, std::move(top), std::move(next)));
    return true;
}

void LineParser::placeString(std::string text)
{
    // A string that comes before any node is dropped, as there is nothing it could belong to.
    if (nodes.empty())
        return;
    auto node = std::make_unique<StringNode>(line, std::move(text));
    Q2GNode* last = nodes.back().get();
    if (auto* command = dynamic_cast<CommandNode*>(last)) {
        // Only the first string becomes the argument: in music "a" "b", the second gets a
        // StringNode of its own in the list.
        if (!command->argument && TakesString(command->kind)) {
            command->argument = std::move(node);
            return;
        }
    } else if (auto* script = dynamic_cast<ScriptNode*>(last)) {
        script->nodes.push_back(std::move(node));
        return;
    }
    nodes.push_back(std::move(node));
}

}

// Finds the longest operator at the start of text: "<=5" gives "<=" and "<5" gives "<". An empty
// result means no operator, as for a lone "!".
std::string qx2::matchOperator(const char* text)
{
    const char c = text[0];
    // The second character is read only when the first is not the terminator, so an empty text is
    // not overrun.
    const char next = c ? text[1] : '\0';
    switch (c) {
    case '!':
        return next == '=' ? "!=" : "";
    case '&':
        return next == '&' ? "&&" : "&";
    case '|':
        return next == '|' ? "||" : "|";
    case '<':
    case '=':
    case '>':
        return next == '=' ? std::string { c, '=' } : std::string(1, c);
    case '%':
    case '*':
    case '+':
    case '-':
    case '/':
    case '^':
        return std::string(1, c);
    default:
        return std::string();
    }
}

void qx2::GameScript::read(const QString& path)
{
    const qxl::FileHandle file = qxl::FileStream::Fopen(path, qxl::FileStream::ReadText);
    if (!file)
        throw qxl::IOError(qxl::ExceptionText("Could not open file for reading"));

    // New nodes go after those already in the list. If a later read throws, the nodes parsed so
    // far stay there.
    LineParser parser(nodes);
    std::string line;
    std::vector<char> chunk;
    while (ReadLine(file.get(), line, chunk)) {
        // A line that starts with a zero byte holds no text and is not counted.
        if (line[0] == '\0')
            continue;
        // Blank lines count as well, so node line numbers keep step with the file. The count stays
        // at INT_MAX instead of overflowing.
        if (parser.line < INT_MAX)
            ++parser.line;
        // The text ends at its first zero byte, as a C string would.
        line.resize(strlen(line.c_str()));
        // Unclosed strings and junk run to the end of the line and would otherwise include the
        // line ending.
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        if (!line.empty())
            parser.parse(line.c_str());
    }
}

QString qx2::NewScriptText(const QString& gameName)
{
    // Operators follow their operands, so each line below the first reads back as one OperatorNode
    // over an identifier and a number.
    return QStringLiteral("game \"%1\"\n"
                          "0 flags =\n"
                          "0 score =\n"
                          "0 hispeed =\n"
                          "1 level =\n")
        .arg(gameName);
}
