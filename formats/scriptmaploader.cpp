/*
 * Parses a game script and walks its top-level nodes once, carrying one table of variables from
 * statement to statement. Assignments store the result of evaluate in that table, which the
 * Evaluator shares by reference, so even a lookup may add an entry. Game and map commands with a
 * string argument become signals, maps being numbered from the table's "level" entry. Parsing
 * finishes before the walk starts, so a read failure goes to the reporter with no signal sent.
 */
#include "scriptmaploader.h"

#include "errors.h"
#include "fileerrors.h"
#include "filestream.h"
#include "gamescript.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <unordered_map>

namespace {

using qx2::Q2GNode;
using Variables = std::unordered_map<std::string, quint64>;

// Real expressions are a few operators deep; refusing deeper ones keeps
// evaluation well inside the stack, even under AddressSanitizer.
constexpr int MaxDepth = 1000;

ScriptMapLoader::ErrorReporter& Reporter()
{
    // Built on first use, so a reporter can be installed at any point of startup.
    static ScriptMapLoader::ErrorReporter reporter;
    return reporter;
}

class Evaluator {
public:
    explicit Evaluator(Variables& variables) : variables(variables) { }

    quint64 value(const Q2GNode* node, int depth);

    // Once set, further calls to value return 0 at once and the whole evaluation unwinds.
    bool tooDeep = false;

private:
    Variables& variables;
};

quint64 Evaluator::value(const Q2GNode* node, int depth)
{
    // A missing operand counts as 0: a "-" node with only its right side, 5, gives 0 - 5, which
    // wraps to 2^64 - 5.
    if (tooDeep || !node)
        return 0;
    // A name not yet in the table is entered there with the value 0.
    if (auto* identifier = dynamic_cast<const qx2::IdentifierNode*>(node))
        return variables[identifier->text];
    if (auto* number = dynamic_cast<const qx2::NumberNode*>(node))
        return number->value;
    auto* op = dynamic_cast<const qx2::OperatorNode*>(node);
    if (!op) {
        fprintf(stderr, "Unexpected node type %d in evaluate()\n", node->kind);
        return 0;
    }
    // The root has depth 0, so 1000 nested operators pass and the next one is refused; identifiers
    // and numbers return before this check.
    if (depth >= MaxDepth) {
        fprintf(stderr, "Expression nested too deeply in evaluate()\n");
        tooDeep = true;
        return 0;
    }

    // Both sides are always evaluated; the operand written later is on the left.
    const quint64 a = value(op->topOperand.get(), depth + 1);
    const quint64 b = value(op->nextOperand.get(), depth + 1);
    // The operands may be placeholder zeros by now; leaving here avoids a false divide-by-zero
    // message.
    if (tooDeep)
        return 0;
    const std::string& text = op->text;
    if (text == "<")
        return a < b;
    if (text == "<=")
        return a <= b;
    if (text == ">")
        return a > b;
    if (text == ">=")
        return a >= b;
    if (text == "==")
        return a == b;
    if (text == "!=")
        return a != b;
    if (text == "*")
        return a * b;
    if (text == "+")
        return a + b;
    if (text == "-")
        return a - b;
    if (text == "/" || text == "%") {
        if (b == 0) {
            fprintf(stderr, "Divide by zero in evaluate()\n");
            return 0;
        }
        return text == "/" ? a / b : a % b;
    }
    // Bitwise exclusive or, not a power: 6 ^ 3 gives 5.
    if (text == "^")
        return a ^ b;
    if (text == "&&")
        return a && b;
    if (text == "&")
        return a & b;
    if (text == "||")
        return a || b;
    if (text == "|")
        return a | b;
    fprintf(stderr, "Unexpected operator \"%s\" in evaluate()", text.c_str());
    return 0;
}

// A fresh Evaluator for each expression keeps one refused for its depth from zeroing the next.
quint64 evaluate(Variables& variables, const Q2GNode* node)
{
    Evaluator evaluator(variables);
    const quint64 result = evaluator.value(node, 0);
    return evaluator.tooDeep ? 0 : result;
}

// Scripts are Latin-1 text, as the editor writes them.
QString ScriptText(const std::string& text)
{
    // Capped so that the cast to int below cannot turn negative.
    const size_t length = std::min(text.size(), size_t(INT_MAX));
    QString result = QString::fromLatin1(text.data(), int(length));
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::toNativeSeparators(result);
}

}

void ScriptMapLoader::SetErrorReporter(ErrorReporter reporter)
{
    Reporter() = std::move(reporter);
}

bool ScriptMapLoader::loadScript(const QString& path)
{
    qx2::GameScript script;
    try {
        script.read(path);
    } catch (const qxl::RuntimeError& e) {
        const QString title = tr("Error loading script");
        QString text = qxl::NotAFileText(path, qxl::FileRole::GameScript);
        // The first text that fits wins: not a file, then missing or unreadable, then the reader's
        // own error.
        if (text.isNull())
            text = qxl::KindOfPath(path) == qxl::PathKind::Missing || !QFileInfo(path).isReadable()
                ? tr("Could not open %1 for reading.").arg(path)
                : qxl::ReadFailureText(path, e);
        if (Reporter())
            Reporter()(title, text);
        else
            fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
        return false;
    }

    QDir folder(path);
    folder.cdUp();

    // These are ordinary entries, so a script can reassign them, "level" included.
    Variables variables = {
        { "male", 22 },
        { "female", 86 },
        { "continue", 1 },
        { "replay", 2 },
        { "silent", 4 },
        { "ktools", 16 },
        { "ktime", 32 },
        { "no_bonus", 64 },
        { "level", 1 },
    };

    for (const qx2::Q2GNodePtr& node : script.nodes) {
        if (auto* op = dynamic_cast<const qx2::OperatorNode*>(node.get())) {
            auto* target = dynamic_cast<const qx2::IdentifierNode*>(op->topOperand.get());
            if (op->text == "=" && target) {
                const quint64 value = evaluate(variables, op->nextOperand.get());
                variables[target->text] = value;
            }
            continue;
        }
        auto* command = dynamic_cast<const qx2::CommandNode*>(node.get());
        // Other commands are passed over without running; they change neither the table nor the
        // level.
        if (!command || (command->kind != Q2GNode::KindGame && command->kind != Q2GNode::KindMap))
            continue;
        auto* argument = dynamic_cast<const qx2::StringNode*>(command->argument.get());
        if (!argument)
            continue;
        const QString text = ScriptText(argument->text);
        if (command->kind == Q2GNode::KindGame) {
            emit gameName(text);
        } else {
            // After a script sets level to 5, its next two maps get 5 and 6. A map command without
            // a string argument was skipped above and uses up no number.
            const quint64 level = variables["level"];
            variables["level"] = level + 1;
            // Only the low 32 bits are kept and read as signed, so 4294967295 is emitted as -1.
            emit mapAdded(static_cast<qint32>(static_cast<quint32>(level)), folder.absoluteFilePath(text));
        }
    }
    return true;
}
