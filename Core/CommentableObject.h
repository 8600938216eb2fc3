#pragma once

#include "Comment.h"

#include <string>

// Anything that a file statement can carry a comment for: components, ports,
// nets and the records of circuit and test-sequence files.
class CommentableObject {
public:
    explicit CommentableObject(const std::string& text = std::string()) : _comment(text) {}
    virtual ~CommentableObject() = default;

    const Comment& comment() const { return _comment; }
    Comment& comment() { return _comment; }

    std::string comment_text() const { return _comment.text(); }
    void set_comment_text(const std::string& text) { _comment.set_text(text); }
    // Writers skip the comment of a record when this is true.
    bool comment_is_empty() const { return _comment.text().empty(); }

private:
    Comment _comment;
};
