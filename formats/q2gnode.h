#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

namespace qx2 {

// One syntax node of a game script. A node owns every node it points to;
// trees are freed without recursion, so any depth is safe to destroy.
class Q2GNode {
public:
    enum Kind {
        KindJunk = 0,
        KindIdentifier = 1,
        KindOperator = 2,
        KindNumber = 3,
        KindString = 4,
        KindLabel = 5,
        KindMusic = 6,
        KindMap = 7,
        KindGoto = 8,
        KindDo = 9,
        KindEnd = 10,
        KindScript = 11,
        KindEdit = 12,
        KindChain = 13,
        KindChdir = 14,
        KindArt = 15,
        KindWav = 16,
        KindMain = 17,
        KindGame = 18,
        KindDlc = 19,
    };

    Q2GNode(int kind, int line) : kind(kind), line(line) { }
    virtual ~Q2GNode() = default;
    Q2GNode(const Q2GNode&) = delete;
    Q2GNode& operator=(const Q2GNode&) = delete;

    int kind;
    int line;
};

using Q2GNodePtr = std::unique_ptr<Q2GNode>;

class JunkNode : public Q2GNode {
public:
    JunkNode(int line, std::string text) : Q2GNode(KindJunk, line), text(std::move(text)) { }

    std::string text;
};

class IdentifierNode : public Q2GNode {
public:
    IdentifierNode(int line, std::string text) : Q2GNode(KindIdentifier, line), text(std::move(text)) { }

    std::string text;
};

class OperatorNode : public Q2GNode {
public:
    OperatorNode(int line, std::string text, Q2GNodePtr topOperand, Q2GNodePtr nextOperand)
        : Q2GNode(KindOperator, line), text(std::move(text)),
          topOperand(std::move(topOperand)), nextOperand(std::move(nextOperand)) { }
    ~OperatorNode() override;

    std::string text;
    Q2GNodePtr topOperand;  // the operand written later
    Q2GNodePtr nextOperand;
};

class NumberNode : public Q2GNode {
public:
    NumberNode(int line, uint64_t value) : Q2GNode(KindNumber, line), value(value) { }

    uint64_t value;
};

class StringNode : public Q2GNode {
public:
    StringNode(int line, std::string text) : Q2GNode(KindString, line), text(std::move(text)) { }

    std::string text;
};

class LabelNode : public Q2GNode {
public:
    LabelNode(int line, std::string text) : Q2GNode(KindLabel, line), text(std::move(text)) { }

    std::string text;
};

// A keyword other than "script"; kind tells which.
class CommandNode : public Q2GNode {
public:
    CommandNode(int kind, int line) : Q2GNode(kind, line) { }
    ~CommandNode() override;

    Q2GNodePtr argument;  // null when none
};

// "script" with the words and strings that follow it.
class ScriptNode : public Q2GNode {
public:
    explicit ScriptNode(int line) : Q2GNode(KindScript, line) { }
    ~ScriptNode() override;

    std::list<Q2GNodePtr> nodes;
};

}
