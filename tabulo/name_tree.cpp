/*
 * Builds a case-insensitive ordered tree of names, and the DMI_Test routine that fills the
 * process-wide tree with a fixed two-level shape and traces its levels. Each NameTree maps names
 * to nodes, and a node creates its child tree on the first Children call. Insert adds a node or
 * returns the one already there, and DescribeTree writes the tree in nested text form.
 */
#include "tabulo/name_tree.h"

#include <strings.h>

#include "tabulo/tabulo.h"
#include "tabulo/trace.h"

namespace tabulo {

bool CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const {
    // Keys that differ only in letter case compare equal, so the map holds them as one name.
    return ::strcasecmp(a.c_str(), b.c_str()) < 0;
}

NameTree& NameNode::Children() {
    if (!children) {
        children = std::make_unique<NameTree>();
    }
    return *children;
}

NameNode& NameTree::Insert(const std::string& name) {
    // For a name that is already present in any case, the stored node and its first spelling are
    // returned untouched.
    return nodes.try_emplace(name).first->second;
}

NameTree& ProcessNameTree() {
    static NameTree tree;
    return tree;
}

std::string DescribeTree(const NameTree& tree) {
    std::string out;
    for (const auto& [name, node] : tree.nodes) {
        if (!out.empty()) {
            out += ',';
        }
        out += name;
        // Empty child trees print nothing; for example, 1_0 with children 1_0_0 and 1_0_1 beside a
        // childless 1_1 gives "1_0(1_0_0,1_0_1),1_1".
        if (node.children && !node.children->nodes.empty()) {
            out += '(' + DescribeTree(*node.children) + ')';
        }
    }
    return out;
}

namespace {

void TraceNames(const NameTree& tree) {
    for (const auto& entry : tree.nodes) {
        DmiTrace("%s", entry.first.c_str());
    }
}

}  // namespace

int RunNameTreeTest() {
    DmiTrace("DMI_Test");
    NameTree& tree = ProcessNameTree();
    for (const char* name : {"1_0", "1_1", "1_2"}) {
        tree.Insert(name);
    }
    // This relies on map order: begin is 1_0 and the next node is 1_1. On a repeated call every
    // Insert finds its name, so the tree keeps its shape.
    auto node = tree.nodes.begin();
    NameTree& first = node->second.Children();
    for (const char* name : {"1_0_0", "1_0_1", "1_0_2"}) {
        first.Insert(name);
    }
    ++node;
    NameTree& second = node->second.Children();
    for (const char* name : {"1_1_0", "1_1_1", "1_1_2"}) {
        second.Insert(name);
    }

    DmiTrace("000");
    DmiTrace("---------");
    TraceNames(tree);
    DmiTrace("---------");
    TraceNames(tree);
    TraceNames(first);
    DmiTrace("---------");
    TraceNames(tree);
    TraceNames(second);
    DmiTrace("000");

    // Adds a third level under 1_1_0 that none of the trace lines above shows.
    second.nodes.begin()->second.Children().Insert("3_0");
    DmiTrace("000");
    return 1;
}

}  // namespace tabulo

extern "C" int DMI_Test(void) { return tabulo::RunNameTreeTest(); }
