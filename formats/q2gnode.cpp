#include "q2gnode.h"

#include <vector>

namespace {

using qx2::Q2GNodePtr;

// Moves the children of node into pending, so that deleting node goes no deeper.
void DetachChildren(qx2::Q2GNode* node, std::vector<Q2GNodePtr>& pending)
{
    if (auto* op = dynamic_cast<qx2::OperatorNode*>(node)) {
        if (op->topOperand)
            pending.push_back(std::move(op->topOperand));
        if (op->nextOperand)
            pending.push_back(std::move(op->nextOperand));
    } else if (auto* command = dynamic_cast<qx2::CommandNode*>(node)) {
        if (command->argument)
            pending.push_back(std::move(command->argument));
    } else if (auto* script = dynamic_cast<qx2::ScriptNode*>(node)) {
        for (Q2GNodePtr& child : script->nodes)
            if (child)
                pending.push_back(std::move(child));
        script->nodes.clear();
    }
}

// A chain of a million operators must not become a million nested destructor calls.
void FreeAll(std::vector<Q2GNodePtr>& pending)
{
    while (!pending.empty()) {
        Q2GNodePtr node = std::move(pending.back());
        pending.pop_back();
        DetachChildren(node.get(), pending);
    }
}

void FreeChildren(qx2::Q2GNode* node)
{
    std::vector<Q2GNodePtr> pending;
    DetachChildren(node, pending);
    FreeAll(pending);
}

}

qx2::OperatorNode::~OperatorNode()
{
    FreeChildren(this);
}

qx2::CommandNode::~CommandNode()
{
    FreeChildren(this);
}

qx2::ScriptNode::~ScriptNode()
{
    FreeChildren(this);
}
