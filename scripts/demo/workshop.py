"""The tour's workshop stop. Not built yet: it adds nothing."""


def contribute(tour):
    del tour
