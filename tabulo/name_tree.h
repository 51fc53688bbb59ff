// name_tree.h - the ordered name tree that DMI_Test exercises.
#ifndef TABULO_NAME_TREE_H
#define TABULO_NAME_TREE_H

#include <map>
#include <memory>
#include <set>
#include <string>

namespace tabulo {

// Orders names without regard to case; "abc" and "ABC" are the same name.
struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

struct NameTree;

struct NameNode {
    std::string text;
    std::set<std::string> firstTexts;
    std::set<std::string> secondTexts;
    std::unique_ptr<NameTree> children;

    NameTree& Children();
};

// Inserting a name that is present leaves the tree unchanged.
struct NameTree {
    std::map<std::string, NameNode, CaseInsensitiveLess> nodes;

    NameNode& Insert(const std::string& name);
};

// The process-wide tree; it lives until the library is unloaded.
NameTree& ProcessNameTree();

// The tree written as "name(child,child),name", for tests.
std::string DescribeTree(const NameTree& tree);

int RunNameTreeTest();

}  // namespace tabulo

#endif  // TABULO_NAME_TREE_H
