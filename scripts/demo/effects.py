"""The tour's effects stop. Not built yet: it adds nothing."""


def contribute(tour):
    del tour
