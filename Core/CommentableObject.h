#pragma once

#include "Comment.h"

#include <memory>
#include <string>

// Anything that a file statement can carry a comment for: components, ports,
// nets and the records of circuit and test-sequence files.
//
// Most ports and nets never carry a comment, so the comment is made on the
// first change; until then every read sees an empty one.
class CommentableObject {
public:
    explicit CommentableObject(const std::string& text = std::string())
    {
        if (!text.empty())
            _comment = std::make_unique<Comment>(text);
    }
    CommentableObject(const CommentableObject& source)
        : _comment(source._comment ? std::make_unique<Comment>(*source._comment) : nullptr)
    {
    }
    // Assigns into the comment it has, so nested layout dictionaries handed
    // out before stay valid (see Dict).
    CommentableObject& operator=(const CommentableObject& source)
    {
        if (this == &source)
            return *this;
        if (source._comment)
            comment() = *source._comment;
        else if (_comment)
            *_comment = Comment();
        return *this;
    }
    // Not virtual: nothing is deleted through this base, and a table
    // pointer would cost every port and net a word.
    ~CommentableObject() = default;

    const Comment& comment() const { return _comment ? *_comment : _no_comment(); }
    Comment& comment()
    {
        if (!_comment)
            _comment = std::make_unique<Comment>();
        return *_comment;
    }

    std::string comment_text() const { return comment().text(); }
    void set_comment_text(const std::string& text)
    {
        if (_comment || !text.empty())
            comment().set_text(text);
    }
    // Writers skip the comment of a record when this is true.
    bool comment_is_empty() const { return comment().text().empty(); }

private:
    static const Comment& _no_comment()
    {
        static const Comment none;
        return none;
    }

    std::unique_ptr<Comment> _comment;
};
