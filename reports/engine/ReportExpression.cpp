/*
 * Parses the text of a report expression into a tree of nodes and evaluates that tree against an
 * ExpressionContext. The Parser descends through one method per precedence level, from "or" down
 * to literals, names and calls, and throws ReportError at the first error. Evaluation is recursive
 * and leaves the tree unchanged. Aggregates need their slots first: the caller lists them with
 * aggregates(), numbers them with setSlot() and gets a row's input from argument(); evaluate()
 * then reads the running value from the context.
 */
#include "ReportExpression.h"

#include "ArticleBarcode.h"
#include "ExpressionContext.h"
#include "ReportError.h"
#include "ValueFormat.h"

#include <QDate>

#include <algorithm>
#include <cmath>

struct ReportExpression::Node
{
    enum class Kind { Literal, Field, Variable, Unary, Binary, Call, Aggregate };
    Kind kind = Kind::Literal;
    QVariant value;  // literal
    QString name;    // field, variable, operator or function (upper case)
    QString alias;   // field
    std::vector<std::shared_ptr<Node>> args;
    Aggregate aggregate = Aggregate::Sum;
    // Unset until setSlot(); evaluation passes it to ExpressionContext::aggregate() as it is.
    int slot = -1;
    int depth = 0; // the operators and calls from this node down to its deepest leaf
};

namespace {

using Node = ReportExpression::Node;
using NodePtr = std::shared_ptr<Node>;

// A bare name has to be in this list to parse, so a new variable needs an entry here as well as a
// value from the context.
const QStringList variables{QStringLiteral("PAGE#"), QStringLiteral("TOTALPAGES"), QStringLiteral("DATE"),
                            QStringLiteral("TIME"),  QStringLiteral("TITLE"),      QStringLiteral("LINE#")};
const QStringList functions{QStringLiteral("IIF"), QStringLiteral("FORMAT"), QStringLiteral("EAN13")};

bool isNameChar(QChar c)
{
    // The "#" belongs to names because of PAGE# and LINE#.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#');
}

constexpr int maxDepth = ReportExpression::maxDepth;

// An expression as a message quotes it: a hostile one may be kilobytes long.
QString quotedInMessage(const QString &text)
{
    constexpr qsizetype shown = 60;
    return text.size() <= shown ? text : text.left(shown) + QStringLiteral("…");
}

// Reads the characters directly, with no separate token pass. pos_ moves only forward, and a parse
// method leaves it just after what it has consumed.
class Parser
{
public:
    explicit Parser(const QString &text) : text_(text) {}

    NodePtr parseAll()
    {
        NodePtr root = parseOr();
        skipSpace();
        // Parsing stops at the first thing that cannot continue the expression, so in "1 2" the
        // "2" is left over and reported here.
        if (pos_ < text_.size())
            fail(QStringLiteral("лишний текст \"%1\"").arg(quotedInMessage(text_.mid(pos_))));
        return root;
    }

private:
    [[noreturn]] void fail(const QString &why) const
    {
        throw ReportError(QStringLiteral("Ошибка в выражении [%1]: %2.").arg(quotedInMessage(text_), why));
    }

    [[noreturn]] void failTooDeep() const
    {
        fail(QStringLiteral("выражение вложено глубже %1 уровней").arg(maxDepth));
    }

    // One level of the parser's own recursion (brackets, calls, "not", unary minus).
    class Level
    {
    public:
        explicit Level(Parser &parser) : parser_(parser)
        {
            // The destructor takes the level back, so nesting is counted and not the number of
            // brackets: "(1)+(2)" reaches level 1 twice.
            if (++parser_.level_ > maxDepth)
                parser_.failTooDeep();
        }
        ~Level() { --parser_.level_; }
        Level(const Level &) = delete;
        Level &operator=(const Level &) = delete;

    private:
        Parser &parser_;
    };

    void skipSpace()
    {
        while (pos_ < text_.size() && text_[pos_].isSpace())
            ++pos_;
    }

    // The symbol matches in either case, and a failed match consumes nothing but spaces. The word
    // test below keeps "order" from being read as "or" and "der".
    bool take(const QString &symbol)
    {
        skipSpace();
        if (text_.mid(pos_, symbol.size()).compare(symbol, Qt::CaseInsensitive) != 0)
            return false;
        // A word ends where a name does.
        if (symbol[0].isLetter() && pos_ + symbol.size() < text_.size() && isNameChar(text_[pos_ + symbol.size()]))
            return false;
        pos_ += symbol.size();
        return true;
    }

    void expect(const QString &symbol)
    {
        if (!take(symbol))
            fail(QStringLiteral("ожидается \"%1\"").arg(symbol));
    }

    // A chain of operators ("1+1+1…") deepens the tree without deepening the parser; the
    // evaluator walks the tree recursively, so its depth is bounded too.
    NodePtr make(Node::Kind kind, const QString &name, std::vector<NodePtr> args) const
    {
        auto node = std::make_shared<Node>();
        node->kind = kind;
        node->name = name;
        node->args = std::move(args);
        // A leaf stays at 0 and a parent is one above its deepest argument: "1+2+3" is (1+2)+3 and
        // has depth 2.
        for (const NodePtr &arg : node->args)
            node->depth = std::max(node->depth, arg->depth + 1);
        if (node->depth > maxDepth)
            failTooDeep();
        return node;
    }

    NodePtr parseOr()
    {
        NodePtr left = parseAnd();
        while (take(QStringLiteral("or")))
            left = make(Node::Kind::Binary, QStringLiteral("OR"), {left, parseAnd()});
        return left;
    }

    NodePtr parseAnd()
    {
        NodePtr left = parseNot();
        while (take(QStringLiteral("and")))
            left = make(Node::Kind::Binary, QStringLiteral("AND"), {left, parseNot()});
        return left;
    }

    // "not" binds more loosely than a comparison, so "not 1 = 2" negates the whole comparison. The
    // operand is parsed by parseNot() again, which allows "not not".
    NodePtr parseNot()
    {
        if (take(QStringLiteral("not"))) {
            const Level level(*this);
            return make(Node::Kind::Unary, QStringLiteral("NOT"), {parseNot()});
        }
        return parseComparison();
    }

    NodePtr parseComparison()
    {
        NodePtr left = parseSum();
        // The two-character operators come before "<" and ">": otherwise "<=" would match as "<"
        // and leave "=" for parseSum() to fail on. One comparison is taken per level, so "1<2<3"
        // ends in the leftover text error unless bracketed.
        for (const char *op : {"<>", "<=", ">=", "=", "<", ">"}) {
            if (take(QLatin1String(op)))
                return make(Node::Kind::Binary, QLatin1String(op), {left, parseSum()});
        }
        return left;
    }

    NodePtr parseSum()
    {
        // The loop folds to the left, so "10-2-3" becomes (10-2)-3 = 5 and not 10-(2-3) = 11.
        NodePtr left = parseProduct();
        for (;;) {
            if (take(QStringLiteral("+")))
                left = make(Node::Kind::Binary, QStringLiteral("+"), {left, parseProduct()});
            else if (take(QStringLiteral("-")))
                left = make(Node::Kind::Binary, QStringLiteral("-"), {left, parseProduct()});
            else
                return left;
        }
    }

    NodePtr parseProduct()
    {
        NodePtr left = parseUnary();
        for (;;) {
            if (take(QStringLiteral("*")))
                left = make(Node::Kind::Binary, QStringLiteral("*"), {left, parseUnary()});
            else if (take(QStringLiteral("/")))
                left = make(Node::Kind::Binary, QStringLiteral("/"), {left, parseUnary()});
            else
                return left;
        }
    }

    // The sign binds tighter than "*", so "-2*3" is (-2)*3, and "2*-3" parses because
    // parseProduct() takes its operands from here.
    NodePtr parseUnary()
    {
        if (take(QStringLiteral("-"))) {
            const Level level(*this);
            return make(Node::Kind::Unary, QStringLiteral("-"), {parseUnary()});
        }
        return parsePrimary();
    }

    NodePtr literal(const QVariant &value)
    {
        auto node = make(Node::Kind::Literal, QString(), {});
        node->value = value;
        return node;
    }

    // Starts on the opening quote and ends past the closing one. A doubled quote stands for one:
    // 'it''s' gives it's. Serves both texts in single quotes and field names in double quotes.
    QString quoted(QChar quote)
    {
        QString text;
        ++pos_;
        for (;;) {
            if (pos_ >= text_.size())
                fail(QStringLiteral("строка не закрыта"));
            if (text_[pos_] == quote) {
                if (pos_ + 1 < text_.size() && text_[pos_ + 1] == quote) {
                    text += quote;
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                return text;
            }
            text += text_[pos_++];
        }
    }

    NodePtr parsePrimary()
    {
        skipSpace();
        if (pos_ >= text_.size())
            fail(QStringLiteral("выражение оборвано"));
        const QChar c = text_[pos_];
        if (take(QStringLiteral("("))) {
            const Level level(*this);
            NodePtr inner = parseOr();
            expect(QStringLiteral(")"));
            return inner;
        }
        if (c == QLatin1Char('\''))
            return literal(quoted(c));
        // Digits are name characters as well, so this test has to come before isNameChar().
        if (c.isDigit())
            return parseNumber();
        if (isNameChar(c))
            return parseName();
        fail(QStringLiteral("неожиданный знак \"%1\"").arg(c));
    }

    NodePtr parseNumber()
    {
        const qsizetype start = pos_;
        while (pos_ < text_.size() && (text_[pos_].isDigit() || text_[pos_] == QLatin1Char('.')))
            ++pos_;
        bool ok = false;
        const double value = text_.mid(start, pos_ - start).toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("неверное число"));
        return literal(value);
    }

    QString name()
    {
        const qsizetype start = pos_;
        while (pos_ < text_.size() && isNameChar(text_[pos_]))
            ++pos_;
        return text_.mid(start, pos_ - start);
    }

    NodePtr parseName()
    {
        const QString word = name();
        skipSpace();
        // The dot is tested first, so an alias may share its name with a variable or function:
        // "date.x" is a field. Alias and field keep their spelling; variables and functions are
        // compared in upper case.
        if (pos_ < text_.size() && text_[pos_] == QLatin1Char('.')) {
            ++pos_;
            skipSpace();
            QString field;
            if (pos_ < text_.size() && text_[pos_] == QLatin1Char('"'))
                field = quoted(QLatin1Char('"'));
            else
                field = name();
            if (field.isEmpty())
                fail(QStringLiteral("нет имени поля после \"%1.\"").arg(word));
            auto node = make(Node::Kind::Field, field, {});
            node->alias = word;
            return node;
        }
        const QString upper = word.toUpper();
        if (take(QStringLiteral("(")))
            return parseCall(upper);
        if (!variables.contains(upper))
            fail(QStringLiteral("неизвестная переменная \"%1\"").arg(word));
        return make(Node::Kind::Variable, upper, {});
    }

    NodePtr parseCall(const QString &function)
    {
        const Level level(*this);
        std::vector<NodePtr> args;
        if (!take(QStringLiteral(")"))) {
            do
                args.push_back(parseOr());
            while (take(QStringLiteral(",")));
            expect(QStringLiteral(")"));
        }
        static const QHash<QString, ReportExpression::Aggregate> aggregates{
            {QStringLiteral("SUM"), ReportExpression::Aggregate::Sum},
            {QStringLiteral("COUNT"), ReportExpression::Aggregate::Count},
            {QStringLiteral("MIN"), ReportExpression::Aggregate::Min},
            {QStringLiteral("MAX"), ReportExpression::Aggregate::Max}};
        if (aggregates.contains(function)) {
            const auto which = aggregates.value(function);
            if (args.size() != (which == ReportExpression::Aggregate::Count ? 0u : 1u))
                fail(QStringLiteral("неверное число аргументов %1").arg(function));
            auto node = make(Node::Kind::Aggregate, function, std::move(args));
            node->aggregate = which;
            return node;
        }
        if (!functions.contains(function))
            fail(QStringLiteral("неизвестная функция \"%1\"").arg(function));
        // A name added to functions gets one argument here and the EAN13 branch in call() unless
        // both places are extended.
        const size_t wanted = function == QLatin1String("IIF") ? 3 : function == QLatin1String("FORMAT") ? 2 : 1;
        if (args.size() != wanted)
            fail(QStringLiteral("неверное число аргументов %1").arg(function));
        return make(Node::Kind::Call, function, std::move(args));
    }

    QString text_;
    qsizetype pos_ = 0;
    int level_ = 0;
};

bool isText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString;
}

// Numbers are true unless 0, texts unless empty, and the rest unless null.
bool truth(const QVariant &value)
{
    if (ValueFormat::isNumeric(value))
        return value.toDouble() != 0;
    if (isText(value))
        return !value.toString().isEmpty();
    return !value.isNull();
}

int compare(const QVariant &left, const QVariant &right)
{
    const bool leftNumber = ValueFormat::isNumeric(left) || left.isNull();
    const bool rightNumber = ValueFormat::isNumeric(right) || right.isNull();
    // Null counts as 0 against a number: null is below 5 and equal to 0. Two nulls, or a null and
    // a text, are left to the comparisons below.
    if (leftNumber && rightNumber && !(left.isNull() && right.isNull())) {
        const double a = left.toDouble(), b = right.toDouble();
        return a < b ? -1 : a > b ? 1 : 0;
    }
    if (left.typeId() == QMetaType::QDate && right.typeId() == QMetaType::QDate)
        return left.toDate() < right.toDate() ? -1 : left.toDate() > right.toDate() ? 1 : 0;
    // What remains is ordered as formatted text, character by character and with regard to case,
    // also when one side is a number.
    return ValueFormat::text(left).compare(ValueFormat::text(right));
}

QVariant arithmetic(const QString &op, const QVariant &left, const QVariant &right)
{
    // One text side is enough to join: 1 + 2 + 'a' adds first and joins 3 to the text, while 'a' +
    // 1 + 2 joins both numbers in turn.
    if (op == QLatin1String("+") && (isText(left) || isText(right)))
        return ValueFormat::text(left) + ValueFormat::text(right);
    // Null and text that is no number become 0 here, so null + 5 is 5.
    const double a = left.toDouble(), b = right.toDouble();
    if (op == QLatin1String("+"))
        return a + b;
    if (op == QLatin1String("-"))
        return a - b;
    if (op == QLatin1String("*"))
        return a * b;
    if (b == 0)
        return QVariant(); // a division by zero shows as nothing
    return a / b;
}

QVariant evaluateNode(const Node &node, const ExpressionContext &context);

QVariant binary(const Node &node, const ExpressionContext &context)
{
    const QString &op = node.name;
    const QVariant left = evaluateNode(*node.args[0], context);
    // The right side is evaluated only if the left has not settled the result, so a field there
    // may go unread.
    if (op == QLatin1String("AND"))
        return truth(left) && truth(evaluateNode(*node.args[1], context));
    if (op == QLatin1String("OR"))
        return truth(left) || truth(evaluateNode(*node.args[1], context));
    const QVariant right = evaluateNode(*node.args[1], context);
    if (op == QLatin1String("="))
        return compare(left, right) == 0;
    if (op == QLatin1String("<>"))
        return compare(left, right) != 0;
    if (op == QLatin1String("<"))
        return compare(left, right) < 0;
    if (op == QLatin1String(">"))
        return compare(left, right) > 0;
    if (op == QLatin1String("<="))
        return compare(left, right) <= 0;
    if (op == QLatin1String(">="))
        return compare(left, right) >= 0;
    return arithmetic(op, left, right);
}

QVariant call(const Node &node, const ExpressionContext &context)
{
    // Evaluates just the chosen branch: argument 1 when the condition holds, argument 2 otherwise.
    // An error in the other branch does not arise.
    if (node.name == QLatin1String("IIF"))
        return evaluateNode(*node.args[truth(evaluateNode(*node.args[0], context)) ? 1 : 2], context);
    const QVariant value = evaluateNode(*node.args[0], context);
    if (node.name == QLatin1String("FORMAT"))
        return ValueFormat::text(value, evaluateNode(*node.args[1], context).toString());
    // Null is caught first because toLongLong() would turn it into 0.
    if (value.isNull())
        return QString();
    return ArticleBarcode::ofArticle(value.toLongLong());
}

QVariant evaluateNode(const Node &node, const ExpressionContext &context)
{
    switch (node.kind) {
    case Node::Kind::Literal:
        return node.value;
    case Node::Kind::Field:
        return context.field(node.alias, node.name);
    case Node::Kind::Variable:
        return context.variable(node.name);
    case Node::Kind::Unary: {
        const QVariant value = evaluateNode(*node.args[0], context);
        if (node.name == QLatin1String("NOT"))
            return !truth(value);
        // Negating null gives null, whereas subtracting null counts it as 0.
        return value.isNull() ? QVariant() : QVariant(-value.toDouble());
    }
    case Node::Kind::Binary:
        return binary(node, context);
    case Node::Kind::Call:
        return call(node, context);
    case Node::Kind::Aggregate:
        // The arguments are not evaluated here: the context holds the running value, found by
        // slot.
        return context.aggregate(node.slot);
    }
    return QVariant();
}

// Lists an aggregate before those within its arguments, from left to right. The uses hold plain
// pointers into the tree and are valid while it lives.
void collect(const NodePtr &node, std::vector<ReportExpression::AggregateUse> &uses)
{
    if (node->kind == Node::Kind::Aggregate)
        uses.push_back({node->aggregate, node.get()});
    for (const NodePtr &arg : node->args)
        collect(arg, uses);
}

// Fields inside aggregate arguments and in both branches of IIF are listed too, whether or not an
// evaluation would read them.
void collectFields(const NodePtr &node, std::vector<ReportExpression::FieldUse> &uses)
{
    if (node->kind == Node::Kind::Field)
        uses.push_back({node->alias, node->name});
    for (const NodePtr &arg : node->args)
        collectFields(arg, uses);
}

} // namespace

ReportExpression ReportExpression::parse(const QString &text)
{
    ReportExpression expression;
    expression.root_ = Parser(text).parseAll();
    return expression;
}

QVariant ReportExpression::evaluate(const ExpressionContext &context) const
{
    // An expression that was not parsed has no tree and evaluates to null.
    return root_ ? evaluateNode(*root_, context) : QVariant();
}

std::vector<ReportExpression::AggregateUse> ReportExpression::aggregates() const
{
    std::vector<AggregateUse> uses;
    if (root_)
        collect(root_, uses);
    return uses;
}

std::vector<ReportExpression::FieldUse> ReportExpression::fields() const
{
    std::vector<FieldUse> uses;
    if (root_)
        collectFields(root_, uses);
    return uses;
}

void ReportExpression::setSlot(const AggregateUse &use, int slot)
{
    // Written into the tree itself, so evaluate() picks it up on its next call.
    use.node->slot = slot;
}

QVariant ReportExpression::argument(const AggregateUse &use, const ExpressionContext &context)
{
    // COUNT() has no argument, so a row contributes 1 to it.
    if (use.node->args.empty())
        return 1;
    return evaluateNode(*use.node->args[0], context);
}
